#pragma once
// Registers the quote-grid unit as the class of HQGRID_UNIT (type 8) in the
// unit factory, so that layouts build grids in place of placeholders.
void InstallGridServices();
