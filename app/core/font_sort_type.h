#pragma once

// The sort order is a plain value the views show too, so it lives with the other view models.
#include "ui/models/font_sort_type.h"
