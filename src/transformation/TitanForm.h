#pragma once

// The kind of a titan form in a level's form table. Only names the form; nothing branches on it.
enum class TitanForm {
    Stupid = 0,
    Humanoid = 1,
    Armored = 2,
    Collosal = 3,
};

const char* TitanFormName(TitanForm form);
