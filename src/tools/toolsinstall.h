#pragma once
// Puts the interest and income-tax calculators behind the main window's
// tool commands.

class MainWindow;
class DataModule;
class IMessageBox;
class IFileDialog;
class IDesktop;

void installTools(MainWindow& window, DataModule& dm, IMessageBox& messages, IFileDialog& files, IDesktop& desktop);
