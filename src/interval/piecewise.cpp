// Projections of the piecewise functions.
#include "interval/piecewise.h"
