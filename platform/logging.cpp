#include "logging.h"

namespace tavrel {

// Debug messages only when asked for (QT_LOGGING_RULES): a user's terminal
// stays quiet, a bug report can say every step.
Q_LOGGING_CATEGORY(lcEngine, "tavrel.engine", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMap, "tavrel.map", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSettings, "tavrel.settings", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFiles, "tavrel.files", QtInfoMsg)

}  // namespace tavrel
