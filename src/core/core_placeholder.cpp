// The market-data core library; its sources sit beside this file.
