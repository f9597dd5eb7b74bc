#include "data_access/leading_number.h"
