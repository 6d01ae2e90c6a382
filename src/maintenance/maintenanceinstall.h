#pragma once
// Plugs "数据修复压缩" (repairAction) and "从1.0导入数据..." (upgradeAction) into the
// main window. The objects live as children of the window.

class MainWindow;
class DataModule;
class IMessageBox;
class IFileDialog;
class IDesktop;
class MaintenanceCommands;

void installMaintenanceExtra(MainWindow& window, DataModule& dm, IMessageBox& messages, IFileDialog& files,
                             IDesktop& desktop);

// The commands installed on window (null when not installed); tests replace
// their reader of old files through it.
MaintenanceCommands* maintenanceExtraCommands(MainWindow& window);
