#include "platform/write_refusal.h"

namespace zv::platform {

// A constant initialiser: set before any code runs, whatever the order of the files. "Accès
// contrôlé aux dossiers" is the setting's name in the French Windows Security.
extern const std::string_view WRITE_REFUSED_ADVICE = "VÉRIFIEZ L'ACCÈS CONTRÔLÉ AUX DOSSIERS";

}  // namespace zv::platform
