#pragma once

// A demonstration list (200 rows in sections with headers) for tests and screenshots.

#include "components/listview/ListView.h"

#include <memory>

// Twenty sections "Area 1".."Area 20", each a header and ten rows with a detail line.
void FillListViewDemo(TQXCustomListView& list, int rows = 200);
std::unique_ptr<TQXListView> CreateListViewDemo(const TQXListViewFeatures& features = {});
