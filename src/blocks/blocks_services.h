#pragma once
// Registers the services of the blocks subsystem that lower layers call.
void InstallBlocksServices();
