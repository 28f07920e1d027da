#include "reportservice/RestfulReportComponent.h"

void TRestfulReportComponent::Init() { TRestfulComponent::Init(); }
