#pragma once
// Plugs the maintenance commands into the main window: "数据备份..." (backupAction,
// and the closing reminder's backup), "数据恢复..." (restoreAction), "数据修复压缩"
// (repairAction) and "从1.0导入数据..." (upgradeAction). The objects live as
// children of the window.

class MainWindow;
class DataModule;
class IMessageBox;
class IFileDialog;
class IDesktop;
class MaintenanceCommands;

void installMaintenance(MainWindow& window, DataModule& dm, IMessageBox& messages, IFileDialog& files,
                        IDesktop& desktop);

// The repair and import commands installed on window (null when not
// installed); tests replace their reader of old files through it.
MaintenanceCommands* maintenanceCommands(MainWindow& window);
