// Printing on the screen: the system's print and page set-up dialogs for the
// printer model's dialogs (toolkit/canvas/Printers.h), and the printer chosen there
// as the output of a document. Started after the screen (StartScreen); until
// then, and after StopScreenPrinting, documents go into PDF files.
#pragma once

namespace lw {

void StartScreenPrinting();
void StopScreenPrinting();

}  // namespace lw
