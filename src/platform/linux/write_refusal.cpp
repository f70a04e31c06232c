#include "platform/write_refusal.h"

namespace zv::platform {

// A constant initialiser: set before any code runs, whatever the order of the files.
extern const std::string_view WRITE_REFUSED_ADVICE = "CHOISISSEZ UN AUTRE DOSSIER";

}  // namespace zv::platform
