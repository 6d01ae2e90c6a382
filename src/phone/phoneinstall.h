#pragma once
// "手机记账..." in the 工具 menu, and the phone service living with the
// program: started at start when this user switched it on before, stopped
// when the program ends; the desktop's views read the entries again when a
// phone wrote some.

class DataModule;
class IMessageBox;
class MainWindow;

void installPhone(MainWindow& window, DataModule& dm, IMessageBox& messages);
