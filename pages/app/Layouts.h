// How the pages of this library are placed on a screen: one arrangement per
// tab sheet (toolkit/windows/Arrangement.h), declared here in one place. Headless
// runs need none of it.
#pragma once

namespace lw {

class TForm1Shared;

// Arranges the Files, Merge tables, Rearrange columns, Row filter, Column
// Filter, Preview and Log pages of the pages that exist.
void ArrangeAppPages(TForm1Shared& Form);
// Arranges the Files page again with its stored panel sizes; only where the
// page has an arrangement already (a screen is there).
void RearrangeFilesPage(TForm1Shared& Form);
// The arrangers of this library's dialogs (by window class).
void RegisterAppArrangers();

}  // namespace lw
