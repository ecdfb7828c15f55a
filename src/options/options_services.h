#pragma once
// Registers the services that lower layers reach in this subsystem.
void InstallOptionsServices();
