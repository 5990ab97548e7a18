/*
 * Holds the shared hand-over variables, which start empty and false.
 */
#include "core/ZetuCalculator.h"

QString CalculatorValue;
bool CalculatorForValue = false;
