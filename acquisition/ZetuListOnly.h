#pragma once

class TfrQzDBROGrid;

// A read-only frame shown as its list alone: no detail page, no tab bar, and a double click
// that does not open the hidden page.
void ZetShowListOnly(TfrQzDBROGrid *frame);
