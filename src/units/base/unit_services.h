#pragma once
// Registers the services of the analysis-unit framework that lower layers call
// (the extension-area kind of the core). Start-up runs it once.
void InstallUnitServices();
