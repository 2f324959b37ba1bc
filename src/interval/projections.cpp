// Projections of the arithmetic operators and elementary functions, and their dispatch.
#include "interval/projections.h"
