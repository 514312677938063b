#pragma once

#include "config_doc.hpp"
#include "section.hpp"

namespace contextgen {

// C++ that rebuilds the record and the package information at run time. Window addresses and the
// version are parsed again there, on the context worker, so a bad value fails the context builder.
Section config_section(const ConfigDocument& document);
Section package_section(const ConfigDocument& document);

}  // namespace contextgen
