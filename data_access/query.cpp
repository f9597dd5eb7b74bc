#include "data_access/query.h"
