/*
 * Defines the three log categories, whose names allow filtering per module.
 */
#include "EngineLogging.h"

Q_LOGGING_CATEGORY(lcCrypto, "clavora.engine.crypto")
Q_LOGGING_CATEGORY(lcStorage, "clavora.engine.storage")
Q_LOGGING_CATEGORY(lcVault, "clavora.engine.vault")
