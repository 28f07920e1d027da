/*
 * Answers with fixed lists and never reads the item, so null is accepted.
 */
#include "services/DetailPropertyNames.h"

QStringList GetAreaItemDetailPropertyNames(const TIBF_AreaItem*) { return {}; }

QStringList GetDetailPropertyNames(const TIBF_AreaItem*) { return {QString(), QString()}; }
