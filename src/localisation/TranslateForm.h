#pragma once

#include "components/Components.h"

#include <functional>
#include <string>

namespace lupix::localisation {

// Puts the texts of the language module in use (see LoadLangString) into a form, its
// components and then its multiple-document children, each child as the form itself.
//
// A form or component takes part only when its Tag is positive; its texts are then string Tag
// and, for a second text, string Tag + 1 (Tag first, then Tag + 1). The first row below that
// the component's type matches decides what changes, a derived type matching its base's row;
// a component matching no row keeps its texts:
//
//     form            Caption
//     TLabel          Caption, Hint (Tag + 1)
//     TStaticText     Caption, Hint (Tag + 1)
//     TMenuItem       Caption, Hint (Tag + 1)
//     TButton         Caption, Hint (Tag + 1)
//     TCheckBox       Caption, Hint (Tag + 1)
//     TSpeedButton    Hint (Tag)
//     TImage          Hint (Tag)
//     TToolButton     Hint (Tag + 1)
//     TEdit           Text
//     TPanel          Caption
//     TGroupBox       Caption
//     TRadioGroup     Caption
//     TComboBox       Text, Hint (Tag + 1)
//     TOpenDialog     Title, Filter (Tag + 1)
//     TListView       each column's Caption from the column's own Tag, whatever it is
//
// A string that does not exist empties its text. A form met again among the children (a
// child listed twice, or a form that is its own descendant) is not translated again.
void TranslateForm(components::TForm& form);

// As above, with the strings from `load` (given a string number, its text) in place of
// LoadLangString: the order in which texts are asked for is the order described there.
using StringLoader = std::function<std::string(int id)>;
void TranslateForm(components::TForm& form, const StringLoader& load);

} // namespace lupix::localisation
