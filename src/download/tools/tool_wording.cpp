#include "download/tools/tool_wording.h"

namespace zv::tools {

std::string_view stage_text(Stage stage) {
    switch (stage) {
        case Stage::InstallYtdlp:
            return "INSTALLATION YT-DLP";
        case Stage::RepairYtdlp:
            return "R\u00C9PARATION YT-DLP";
        case Stage::UpdateYtdlp:
            return "MISE \u00C0 JOUR YT-DLP";
        case Stage::CheckYtdlp:
            return "V\u00C9RIFICATION YT-DLP";
        case Stage::InstallFfmpeg:
            return "INSTALLATION FFMPEG";
        case Stage::InstallDeno:
            return "INSTALLATION DENO";
        case Stage::InstallTools:
            return "INSTALLATION DES OUTILS";
        case Stage::ExtractYtdlp:
            return "EXTRACTION YT-DLP";
        case Stage::ExtractFfmpeg:
            return "EXTRACTION FFMPEG";
        case Stage::ExtractDeno:
            return "EXTRACTION DENO";
    }
    return {};
}

std::string_view detail_text(Detail detail) {
    switch (detail) {
        case Detail::Keep:
        case Detail::Clear:
            return {};
        case Detail::FirstInstall:
            return "PREMIER LANCEMENT, UNE SEULE FOIS";
        case Detail::Update:
            return "NOUVELLE VERSION";
        case Detail::Repair:
            return "FICHIERS AB\u00CEM\u00C9S OU MIS EN QUARANTAINE \u00B7 NOUVELLE INSTALLATION";
        case Detail::WaitingForWindow:
            return "EN ATTENTE D'UNE AUTRE FEN\u00CATRE";
    }
    return {};
}

std::string_view figures_label(Detail detail) {
    switch (detail) {
        case Detail::FirstInstall:
            return "PREMIER LANCEMENT";
        case Detail::Update:
            return "NOUVELLE VERSION";
        case Detail::Repair:
            return "R\u00C9PARATION";
        case Detail::Keep:
        case Detail::Clear:
        case Detail::WaitingForWindow:
            break;
    }
    return {};
}

}  // namespace zv::tools
