#include "data_access/number_format.h"
