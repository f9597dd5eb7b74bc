#include "data_access/conversions.h"
