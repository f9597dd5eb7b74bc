#include "query_screen/receivables_query.h"
