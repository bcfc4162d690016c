#pragma once

#include <QLoggingCategory>

// One category per module; lines go to standard error. Never log a secret or a stored value.
Q_DECLARE_LOGGING_CATEGORY(lcHost)
