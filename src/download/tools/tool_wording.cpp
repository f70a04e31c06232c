/*
 * Turns the tools' steps and failures into the French words the user reads. The texts for a step
 * are views of string literals, so they stay valid for the whole run and cost no allocation, while
 * the failure texts splice in a tool, file or limit and so return a string of their own. Nothing
 * here keeps state, and calls may come in any order. A new enumerator needs its case here, or its
 * text comes out empty.
 */
#include "download/tools/tool_wording.h"

#include "download/shared/text_format.h"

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
    // Reached only by a value outside the cases above; leaving out a default lets the compiler
    // warn when a new stage has no text.
    return {};
}

std::string_view detail_text(Detail detail) {
    switch (detail) {
        case Detail::Keep:
        // Both give an empty text, so a caller must tell Keep from Clear by the enumerator, not by
        // the result.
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

// Shorter than detail_text for a first install and a repair; empty when the detail has no label to
// give.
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

namespace {

std::string_view fault_words(Fault fault) {
    switch (fault) {
        case Fault::ConnectionFailed:
            return "Connexion impossible";
        case Fault::TransferCut:
            return "T\u00E9l\u00E9chargement coup\u00E9";
        case Fault::EncodedRefused:
            return "R\u00E9ponse compress\u00E9e refus\u00E9e";
        case Fault::NoChecksums:
            return "Sommes de contr\u00F4le introuvables";
        case Fault::NoChecksum:
            return "Somme de contr\u00F4le absente";
        case Fault::BadChecksum:
            return "Somme de contr\u00F4le invalide";
        case Fault::PathRefused:
            return "Chemin refus\u00E9 dans l'archive";
    }
    return {};
}

}  // namespace

// BadChecksum with "deno.zip" gives "Somme de contrôle invalide (deno.zip)".
std::string fault_text(Fault fault, std::string_view what) {
    return std::string(fault_words(fault)) + " (" + std::string(what) + ")";
}

std::string offline_text(std::string_view tool, Detail purpose) {
    // What the user can act on comes first; the client's words would name a host.
    switch (purpose) {
        case Detail::FirstInstall:
            return "PAS DE CONNEXION INTERNET \u00B7 " + std::string(tool) +
                   " N'EST PAS ENCORE INSTALL\u00C9";
        case Detail::Repair:
            return "PAS DE CONNEXION INTERNET \u00B7 " + std::string(tool) +
                   " EST AB\u00CEM\u00C9 ET DOIT \u00CATRE R\u00C9INSTALL\u00C9";
        // Other purposes, an update among them, do not name the tool.
        default:
            return "PAS DE CONNEXION INTERNET";
    }
}

std::string too_slow_text(std::string_view tool, std::uint64_t floor) {
    return "CONNEXION TROP LENTE POUR " + std::string(tool) + " (MOINS DE " +
           job::format_size(static_cast<double>(floor)) +
           "/S) \u00B7 R\u00C9ESSAYEZ PLUS TARD OU SUR UNE AUTRE CONNEXION";
}

// The size shown is the limit, not the file's own. The cast to double is exact up to 2^53 bytes.
std::string too_big_text(std::string_view asset, std::uint64_t limit) {
    return "Fichier trop gros (" + std::string(asset) + ", plus de " +
           job::format_size(static_cast<double>(limit)) + ")";
}

std::string missing_in_archive_text(std::string_view tool) {
    return std::string(tool) + " introuvable dans l'archive";
}

}  // namespace zv::tools
