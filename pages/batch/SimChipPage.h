// The "SimChip" page: the chip simulator's set-up edits, the Gauss generator
// ("Go !"), the permutator ("Permutate"), its help and the dump of the last
// simulated chip ("Dump->File"); the engine is engines/batch/SimChip.h.
#pragma once

#include <memory>
#include <string>

#include "engines/batch/SimChip.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Dialogs.h"

namespace lw {

class TForm1Shared;

class TSimChipPage {
public:
    explicit TSimChipPage(TForm1Shared& form);
    TForm1Shared& Form;

    // The record of the last simulated chip.
    std::unique_ptr<tSimChip> Chip = std::make_unique<tSimChip>();
    // Settings "DumpFile" and "PermSource" of section "SimChip" in the
    // program INI file.
    std::string DefaultDumpFile() const;
    std::string DefaultPermSource() const;

    TButton Button_SimChip_Dump;  // "Dump->File"
    TEdit Edit_SimChip_RatioThres, Edit_SimChip_RepSDevThres;
    TRadioGroup RGroup_SimChip_FilterMode;
    TButton Button_SimChip_Permutator, Button_SimChip_Help;
    TEdit Edit_SimChip_BaseName, Edit_SimChip_PermSource, Edit_SimChip_Replicates, Edit_SimChip_Lines,
        Edit_SimChip_Cycles;
    TButton Button_SimChip_BaseName;  // "...", without action
    TButton Button_SimChip_GetPermSource;
    TEdit Edit_SimChip_Mean, Edit_SimChip_SDev, Edit_SimChip_RepSDev;
    TButton Button_SimChip_Go;  // "Go !"
    TSaveDialog SaveDialog1;
    TOpenDialog OpenDialog1;

    void SimChipShow(TObject* Sender);
    void Button_SimChip_GoClick(TObject* Sender);
    void Button_SimChip_PermutatorClick(TObject* Sender);
    void Button_SimChip_DumpClick(TObject* Sender);
    void Button_SimChip_GetPermSourceClick(TObject* Sender);
    void Button_SimChip_HelpClick(TObject* Sender);
    static const char* HelpText();

    // The set-up edits into the record; false (with a box) for a value that
    // is not a number.
    bool ReadSetup();
    tStatus LastRun;
};

}  // namespace lw
