#pragma once
// The statistics tabs of the ledger page, put into the main window's
// statisticsTabs and redrawn after every ledger query and node change.

class IDesktop;
class IFileDialog;
class IMessageBox;
class StatisticsTabs;
class DataModule;
class MainWindow;

void installCharts(MainWindow& window, DataModule& dm, IMessageBox& messages, IFileDialog& files, IDesktop& desktop);

// The tabs installed into a window (null when none).
StatisticsTabs* findStatisticsTabs(MainWindow& window);
