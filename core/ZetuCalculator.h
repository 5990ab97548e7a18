#pragma once
#include <QString>

// Hand-over between the new-value dialog and the hours calculator.
// In: the value the calculator starts from; out: its display when closed with its close key.
extern QString CalculatorValue;
// True while the new-value dialog is the calculator's opener.
extern bool CalculatorForValue;
