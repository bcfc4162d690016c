#pragma once

#include <QLoggingCategory>

// One category per engine module. Causes are logged; secrets and stored values never are.
Q_DECLARE_LOGGING_CATEGORY(lcCrypto)
Q_DECLARE_LOGGING_CATEGORY(lcStorage)
Q_DECLARE_LOGGING_CATEGORY(lcVault)
