#pragma once

// The category type is a plain value the views show too, so it lives with the other view models.
#include "ui/models/font_category.h"
