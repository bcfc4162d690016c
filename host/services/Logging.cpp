/*
 * Defines the lcHost logging category under the name clavora.host.
 */
#include "Logging.h"

Q_LOGGING_CATEGORY(lcHost, "clavora.host")
