/*
 * Keeps the language package in one process-wide object and answers translation queries from it. A
 * load checks the whole document into local variables and commits them only at the end, so a
 * failure leaves the package as it was. Queries call EnsureInitialized first, which reads the
 * default file on first use. Localize components join a list when enabled and leave it when
 * disabled; a language change walks that list and has each one look up its term again.
 */
#include "game/localisation/Localization.h"

#include <fstream>
#include <map>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/Text.h"

namespace game {
using namespace engine;

namespace {

struct Package {
    bool loaded = false;
    // Set before the default file is read, so a bad file is tried and logged once rather than on
    // every query.
    bool triedDefault = false;
    std::vector<LocalizationLanguage> languages;
    // term -> language name -> text
    std::map<std::string, std::map<std::string, std::string>, std::less<>> terms;
    std::string current;
    // Enabled texts only. The package does not own them, so entries can turn null and are checked
    // before use.
    std::vector<Ref<Localize>> texts;
    std::set<std::string, std::less<>> reportedMissing;
};
Package& P() {
    static Package p;
    return p;
}

std::string_view WithoutRegion(std::string_view name) {
    // "Portuguese (Brazil)" is cut at " (" to "Portuguese"; a name without a region comes back
    // whole. The result is a view into the argument and must not outlive it.
    const size_t open = name.find(" (");
    return open == std::string_view::npos ? name : name.substr(0, open);
}

Status ReadLanguages(const Json& doc, std::vector<LocalizationLanguage>& out) {
    const auto it = doc.find("languages");
    if (it == doc.end() || !it->is_array() || it->empty())
        return Status::Error("\"languages\": expected a list of {\"name\", \"code\"}");
    std::set<std::string> seen;
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& l = (*it)[i];
        const std::string where = Str("languages[", i, "]");
        if (!l.is_object() || !l.contains("name") || !l["name"].is_string() ||
            l["name"].get<std::string>().empty())
            return Status::Error(where + ": expected {\"name\": a language name, \"code\": ...}");
        LocalizationLanguage lang;
        lang.name = l["name"].get<std::string>();
        for (const auto& [key, value] : l.items()) {
            if (key == "name") continue;
            if (key == "code" && value.is_string())
                lang.code = value.get<std::string>();
            else if (key == "enabled" && value.is_boolean())
                lang.enabled = value.get<bool>();
            else
                return Status::Error(
                    Str(where, ".", ClipForMessage(key),
                        ": expected \"code\" (a string) or \"enabled\" (true or false)"));
        }
        if (!seen.insert(lang.name).second)
            return Status::Error(Str(where, ": '", ClipForMessage(lang.name), "' is listed twice"));
        out.push_back(std::move(lang));
    }
    return {};
}

} // namespace

Status Localization::LoadFile(const std::string& path) {
    Result<Json> doc = ReadJsonFile(path);
    if (!doc) return doc.status();
    return LoadDocument(doc.value(), path);
}

Status Localization::LoadText(std::string_view text, const std::string& file) {
    Result<Json> doc = ParseJsonText(text, file);
    if (!doc) return doc.status();
    return LoadDocument(doc.value(), file);
}

Status Localization::LoadDocument(const Json& doc, const std::string& path) {
    if (!doc.is_object()) return Status::Error(Str(path, ": not a JSON object"));
    // The key "//" is let through so that the JSON file can carry a remark.
    for (const auto& [key, value] : doc.items())
        if (key != "languages" && key != "terms" && key != "//")
            return Status::Error(Str(path, ": unknown key \"", ClipForMessage(key),
                                     "\" (expected \"languages\" and \"terms\")"));

    std::vector<LocalizationLanguage> languages;
    if (Status s = ReadLanguages(doc, languages); !s)
        return Status::Error(Str(path, ": ", s.error()));
    // Disabled languages are included, so a term may already hold text for a language that is not
    // yet offered.
    std::set<std::string, std::less<>> names;
    for (const auto& l : languages)
        names.insert(l.name);

    decltype(Package::terms) terms;
    const auto t = doc.find("terms");
    if (t == doc.end() || !t->is_object())
        return Status::Error(
            Str(path, ": \"terms\": expected an object of term -> {language: text}"));
    for (const auto& [term, texts] : t->items()) {
        const std::string where = Str(path, ": terms.", ClipForMessage(term));
        if (!texts.is_object()) return Status::Error(Str(where, ": expected {language: text}"));
        for (const auto& [language, text] : texts.items()) {
            if (!names.count(language))
                return Status::Error(Str(where, ".", ClipForMessage(language),
                                         ": no such language in \"languages\""));
            if (!text.is_string())
                return Status::Error(Str(where, ".", language, ": expected a string"));
            terms[term][language] = text.get<std::string>();
        }
    }

    // The commit point: every check has passed and no error is returned below. A new check belongs
    // above this line, or a failed load could leave the package half replaced.
    Package& p = P();
    p.languages = std::move(languages);
    p.terms = std::move(terms);
    p.loaded = true;
    p.reportedMissing.clear();
    // The earlier choice of language is dropped too. If every language is disabled, the current
    // one stays empty. Texts already enabled are not re-translated here; they change at their next
    // OnLocalize.
    p.current.clear();
    for (const auto& l : p.languages)
        if (l.enabled) {
            p.current = l.name;
            break;
        }
    return {};
}

void Localization::EnsureInitialized() {
    Package& p = P();
    // A file loaded explicitly beforehand wins, and the default one is then never read over it.
    if (p.loaded || p.triedDefault) return;
    p.triedDefault = true;
    const std::string path = DefaultAssetsDir() + "/localisation/texts.json";
    if (Status s = LoadFile(path); !s) Log::Errorf("localisation: ", s.error());
}

const std::vector<LocalizationLanguage>& Localization::languages() {
    EnsureInitialized();
    return P().languages;
}

std::optional<std::string>
Localization::FindLanguage(std::string_view name, bool allowMatchWithoutRegion, bool skipDisabled) {
    EnsureInitialized();
    const auto& languages = P().languages;
    // The exact pass covers the whole list before the region pass starts. With "Portuguese
    // (Brazil)" listed ahead of "Portuguese", asking for "Portuguese" therefore returns the second
    // entry, not the first.
    for (const auto& l : languages)
        if ((l.enabled || !skipDisabled) && l.name == name) return l.name;
    if (!allowMatchWithoutRegion) return std::nullopt;
    // Both sides lose their region, so "Portuguese (Portugal)" finds "Portuguese (Brazil)" when no
    // exact name exists. The first match in file order wins.
    for (const auto& l : languages)
        if ((l.enabled || !skipDisabled) && WithoutRegion(l.name) == WithoutRegion(name))
            return l.name;
    return std::nullopt;
}

const std::string& Localization::currentLanguage() {
    EnsureInitialized();
    return P().current;
}

bool Localization::SetCurrentLanguage(std::string_view name) {
    EnsureInitialized();
    // The name must match exactly, region included, but a disabled language is accepted. Callers
    // with a loose name have to pass it through FindLanguage first.
    std::optional<std::string> found = FindLanguage(name, false, false);
    if (!found) {
        Log::Errorf("localisation: no language '", name, "'");
        return false;
    }
    Package& p = P();
    p.current = *found;
    // A copy: re-translating may enable or disable texts.
    const std::vector<Ref<Localize>> texts = p.texts;
    // A text destroyed while an earlier one was updating has a null reference by now and is
    // skipped.
    for (const Ref<Localize>& t : texts)
        if (Localize* l = t.Get()) l->OnLocalize();
    return true;
}

std::optional<std::string> Localization::TryGetTranslation(std::string_view term) {
    EnsureInitialized();
    const Package& p = P();
    const auto it = p.terms.find(term);
    if (it == p.terms.end()) return std::nullopt;
    if (const auto t = it->second.find(p.current); t != it->second.end()) return t->second;
    // The fallback tries each enabled language in file order, not just the first. With Russian
    // current and English listed first, a term that has only Spanish text still returns the
    // Spanish.
    for (const auto& l : p.languages)
        if (l.enabled)
            if (const auto t = it->second.find(l.name); t != it->second.end()) return t->second;
    return std::nullopt;
}

void Localization::Reset() {
    // The list of texts survives the reset: components that are enabled now would not call Track
    // again and would miss later language changes.
    std::vector<Ref<Localize>> texts = std::move(P().texts);
    P() = Package{};
    P().texts = std::move(texts);
}

void Localization::Track(Localize& text) {
    auto& texts = P().texts;
    // Dead references are swept out on each addition, which keeps the list from growing as scenes
    // come and go.
    std::erase_if(texts, [](const Ref<Localize>& r) { return !r; });
    texts.emplace_back(&text);
}

void Localization::Untrack(const Localize& text) {
    std::erase_if(P().texts, [&](const Ref<Localize>& r) { return !r || r.Get() == &text; });
}

void Localize::OnEnable() {
    Localization::Track(*this);
    OnLocalize();
}

void Localize::OnDisable() {
    Localization::Untrack(*this);
}

void Localize::OnLocalize() {
    ui::Text* text = GetComponent<ui::Text>();
    if (!text || term.empty()) return;
    if (std::optional<std::string> t = Localization::TryGetTranslation(term)) {
        text->SetText(*t);
        return;
    }
    // insert reports true only the first time, so many texts sharing one missing term give a
    // single line until another file is loaded.
    if (P().reportedMissing.insert(term).second)
        Log::Errorf("localisation: no text for term '", term, "' (", gameObject().path(), ")");
}

Status Localize::Validate() const {
    if (term.empty())
        return Status::Error("term: expected the name of a term of assets/localisation/texts.json");
    if (!GetComponent<ui::Text>()) return Status::Error("expected a Text on the same object");
    return {};
}

void Localize::Reflect(Reflector<Localize>& r) {
    r.Field("term", &Localize::term);
    r.Op("OnLocalize", &Localize::OnLocalize);
}

} // namespace game
