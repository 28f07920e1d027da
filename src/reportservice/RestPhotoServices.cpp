#include "reportservice/RestPhotoServices.h"

void TRestPhotoServices::Init() { TRestfulComponent::Init(); }
