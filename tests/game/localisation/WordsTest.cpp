// The words check: every term that a scene, a prefab or the code uses has a text in each
// of the game's six languages in assets/localisation/texts.json. A scene uses a term
// through its Localize texts, and through the keys its records and volumes name (a
// speech line's key is the term "Speech/<key>", a hint's "Tutorial/<key>", a map popup's
// "MapPopup/<key>"); the code through its constant tables of those keys.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/SceneLoader.h"
#include "game/persistence/PreConstsSave.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::Json;

// One place where a term is needed. The same term used in two places gives two entries, so that
// each place is reported.
struct Use {
    std::string term;
    std::string where;
};

// Fields of scene records and volumes that name a key, and the term a key stands for.
const std::map<std::string, std::string> kKeyFields = {
    {"nameText", "Speech/"},    {"nameTutorial", "Tutorial/"},  {"namePop", "MapPopup/"},
    {"m_namePop", "MapPopup/"}, {"m_namePopShow", "MapPopup/"}, {"m_namePopStop", "MapPopup/"},
    {"namePopup", "MapPopup/"}};
// The code's constant tables of keys, and the term of each key.
const std::map<std::string, std::string> kTables = {{"PreConstsTextSpeech", "Speech/"},
                                                    {"PreConstsTutorials", "Tutorial/"},
                                                    {"PreConstsPopup", "MapPopup/"}};

void UsesInValue(const Json& v, const std::string& where, std::vector<Use>& out) {
    if (v.is_array()) {
        for (const Json& e : v)
            UsesInValue(e, where, out);
        return;
    }
    if (!v.is_object()) return;
    if (v.value("type", "") == "Localize" && v.contains("term") && v["term"].is_string())
        out.push_back({v["term"].get<std::string>(), where});
    // A sound's caption (a SoundCaption, a catalogue entry) is a term too.
    if (v.contains("caption") && v["caption"].is_string() &&
        !v["caption"].get<std::string>().empty())
        out.push_back({v["caption"].get<std::string>(), where + " (caption)"});
    for (const auto& [field, value] : v.items()) {
        if (field == "children") continue;
        const auto k = kKeyFields.find(field);
        if (k != kKeyFields.end() && value.is_string() && !value.get<std::string>().empty())
            out.push_back({k->second + value.get<std::string>(), where + " (" + field + ")"});
        else
            UsesInValue(value, where, out);
    }
}

// Walks the object tree and builds the path shown in reports, such as "Hall/Sign" for a child
// "Sign" of "Hall".
void UsesInObject(const Json& o, const std::string& file, const std::string& parent,
                  std::vector<Use>& out) {
    // An object without a name of its own is shown by its prefab, or as "?" when it has neither.
    const std::string name = o.value("name", o.value("prefab", std::string("?")));
    const std::string path = parent.empty() ? name : parent + "/" + name;
    for (const char* part : {"components", "overrides"})
        if (o.contains(part)) UsesInValue(o[part], file + " " + path, out);
    if (o.contains("children"))
        for (const Json& c : o["children"])
            UsesInObject(c, file, path, out);
}

std::vector<Use> SceneUses(const fs::path& assets) {
    std::vector<Use> out;
    for (const char* folder : {"scenes", "prefabs"}) {
        if (!fs::exists(assets / folder)) continue;
        // Reads the files directly inside the folder and does not descend. The order of the
        // entries is unspecified, so nothing should depend on which file comes first.
        for (const auto& entry : fs::directory_iterator(assets / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            // The arguments mean no callback, no exceptions and comments allowed: a broken file
            // gives a discarded value instead of ending the test.
            const Json doc = Json::parse(in, nullptr, false, true);
            const std::string file = std::string(folder) + "/" + entry.path().filename().string();
            if (doc.is_discarded()) {
                // The texts hold no such term, so MissingWords reports the file once per language
                // and a broken scene cannot pass unnoticed.
                out.push_back({"(unreadable file)", file});
                continue;
            }
            // A document with "objects" is a list of roots; otherwise the document is itself the
            // root object.
            if (doc.contains("objects"))
                for (const Json& o : doc["objects"])
                    UsesInObject(o, file, "", out);
            else
                UsesInObject(doc, file, "", out);
        }
    }
    return out;
}

// `static constexpr const char* NAME = "key";` inside `struct|class <Table> {`.
std::vector<Use> CodeUses(const fs::path& src) {
    std::vector<Use> out;
    // The second group captures the table's name, which is then looked up in kTables.
    const std::regex open(R"(^\s*(struct|class)\s+(PreConsts\w+)\b)");
    // The scan goes line by line, so the equals sign, the quoted key and the semicolon must share
    // a line to be found. An empty key does not match.
    const std::regex constant(R"(=\s*"([^"]+)\"\s*;)");
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        // The prefix doubles as the state of the scan: it is empty outside a known table, and
        // constants are collected only while it is set.
        std::string line, prefix;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::smatch m;
            if (std::regex_search(line, m, open)) {
                // A PreConsts table that kTables does not list leaves the prefix empty, so its
                // constants are not taken for terms. A new table of keys has to be added there to
                // be checked.
                const auto t = kTables.find(m[2].str());
                prefix = t == kTables.end() ? "" : t->second;
            } else if (line.rfind("};", 0) == 0) {
                // The closing brace counts only at the very start of a line; an indented one
                // inside the table does not end it.
                prefix.clear();
            } else if (!prefix.empty() && std::regex_search(line, m, constant)) {
                // The place is given relative to the folder two levels above src, so a header
                // under src/game reads as "src/game/ui/Keys.h:2".
                out.push_back(
                    {prefix + m[1].str(),
                     fs::relative(entry.path(), src.parent_path().parent_path()).string() + ":" +
                         std::to_string(number)});
            }
        }
    }
    return out;
}

// One line per missing text: the term, the language and where the term is used.
std::vector<std::string> MissingWords(const fs::path& textsFile, const std::vector<Use>& uses) {
    std::ifstream in(textsFile);
    const Json texts = Json::parse(in, nullptr, false, true);
    std::vector<std::string> missing;
    if (texts.is_discarded() || !texts.contains("terms"))
        return {textsFile.string() + ": no terms"};
    const Json& terms = texts["terms"];
    for (const Use& u : uses)
        for (const std::string& language : PreConstsSave::LanguageNames()) {
            const bool has = terms.contains(u.term) && terms[u.term].contains(language) &&
                             terms[u.term][language].is_string() &&
                             !terms[u.term][language].get<std::string>().empty();
            if (!has)
                missing.push_back("'" + u.term + "' has no " + language + " text (used in " +
                                  u.where + ")");
        }
    return missing;
}

// Each entry begins with a line break, so the result can be appended straight to a failure
// message.
std::string Lines(const std::vector<std::string>& lines) {
    std::ostringstream s;
    for (const std::string& l : lines)
        s << "\n  " << l;
    return s.str();
}

TEST(Words, EveryTermTheScenesAndTheCodeUseHasItsSixTexts) {
    const fs::path assets = engine::DefaultAssetsDir();
    std::vector<Use> uses = SceneUses(assets);
    // The sources are expected beside the assets folder, at src/game under the same parent.
    const std::vector<Use> code = CodeUses(assets.parent_path() / "src" / "game");
    // Without a lower bound, a scan that no longer recognises the tables would find no uses and
    // the test would pass without checking them.
    ASSERT_GE(code.size(), 12u) << "the speech and hint tables are read";
    uses.insert(uses.end(), code.begin(), code.end());
    const std::vector<std::string> missing =
        MissingWords(assets / "localisation" / "texts.json", uses);
    EXPECT_TRUE(missing.empty()) << "texts missing from assets/localisation/texts.json:"
                                 << Lines(missing);
}

// Where a term is shown: a Localize text or a control hint of a scene or prefab names it,
// the intro's story list names it, the item-rewards popup shows the line of each of its
// offers' keys (when it has its offer line), a sound's caption names it (a SoundCaption, a
// catalogue entry), the pause popup's goal line shows it for a room of a map, or the code
// puts it on a text by name.
void ShownInValue(const Json& v, std::set<std::string>& out) {
    if (v.is_array()) {
        for (const Json& e : v)
            ShownInValue(e, out);
        return;
    }
    if (!v.is_object()) return;
    const std::string type = v.value("type", "");
    if (type == "Localize" && v.contains("term") && v["term"].is_string())
        out.insert(v["term"].get<std::string>());
    // A hint shows its term in the scheme in use: the term with "/Keys", "/Pad" or
    // "/Touch" where that is written, the plain term otherwise.
    if (type == "ControlHint" && v.contains("term") && v["term"].is_string())
        for (const char* scheme : {"", "/Keys", "/Pad", "/Touch"})
            out.insert(v["term"].get<std::string>() + scheme);
    if (v.contains("caption") && v["caption"].is_string())
        out.insert(v["caption"].get<std::string>());
    // A speech line's speaker, shown over its subtitle.
    if (v.contains("speaker") && v["speaker"].is_string())
        out.insert(v["speaker"].get<std::string>());
    if (v.contains("m_lstStoryTerms") && v["m_lstStoryTerms"].is_array())
        for (const Json& t : v["m_lstStoryTerms"])
            if (t.is_string()) out.insert(t.get<std::string>());
    if (type == "ItemRewardsPopup" && v.value("m_txtOfferLine", "") != "" &&
        v.contains("m_arrPopupRewards"))
        for (const Json& r : v["m_arrPopupRewards"])
            if (r.is_object() && r.contains("namePopup"))
                out.insert("MapPopup/" + r["namePopup"].get<std::string>());
    for (const auto& [field, value] : v.items())
        ShownInValue(value, out);
}

std::set<std::string> ShownTerms(const fs::path& assets, const fs::path& src) {
    std::set<std::string> shown;
    for (const char* folder : {"scenes", "prefabs"})
        for (const auto& entry : fs::directory_iterator(assets / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            ShownInValue(Json::parse(in, nullptr, false, true), shown);
        }
    // GoalReminder: "Goal/<map>/<Room>" for each room under a map scene's Rooms folder.
    for (const auto& entry : fs::directory_iterator(assets / "scenes")) {
        std::ifstream in(entry.path());
        const Json scene = Json::parse(in, nullptr, false, true);
        if (!scene.is_object() || !scene.contains("objects")) continue;
        for (const Json& root : scene["objects"]) {
            if (!root.is_object() || !root.contains("children")) continue;
            for (const Json& folder : root["children"])
                if (folder.value("name", "") == "Rooms" && folder.contains("children"))
                    for (const Json& room : folder["children"])
                        shown.insert("Goal/" + root.value("name", "") + "/" +
                                     room.value("name", ""));
        }
    }
    const std::regex literal(R"re("([A-Z][A-Za-z]+/[A-Za-z0-9_]+)")re");
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string code = text.str();
        for (std::sregex_iterator m(code.begin(), code.end(), literal), end; m != end; ++m)
            shown.insert((*m)[1].str());
    }
    return shown;
}

// Every term written in the six languages is shown somewhere: a text nobody sees is a
// translation kept for nothing, or a line some screen lost.
TEST(Words, EveryTermOfTheTextsIsShownSomewhere) {
    const fs::path assets = engine::DefaultAssetsDir();
    const std::set<std::string> shown = ShownTerms(assets, assets.parent_path() / "src" / "game");
    std::ifstream in(assets / "localisation" / "texts.json");
    const Json texts = Json::parse(in, nullptr, false, true);
    ASSERT_FALSE(texts.is_discarded());
    std::vector<std::string> unseen;
    for (const auto& [term, byLanguage] : texts["terms"].items())
        if (!shown.count(term)) unseen.push_back(term);
    EXPECT_TRUE(unseen.empty()) << unseen.size() << " terms are shown nowhere:" << Lines(unseen);
}

// One register per language: Russian and Indonesian address the player formally
// everywhere (вы, Anda), never with the familiar forms a text slipped into.
TEST(Words, RussianAndIndonesianAddressThePlayerFormallyInEveryText) {
    std::ifstream in(engine::DefaultAssetsDir() + "/localisation/texts.json");
    const Json texts = Json::parse(in, nullptr, false, true);
    ASSERT_FALSE(texts.is_discarded());
    // The familiar forms, in the cases the texts are written in; a text's words are the
    // runs between spaces and punctuation.
    const std::set<std::string> russian{"ты",   "тебя", "тебе", "тобой", "твой", "твоя", "твоё",
                                        "твою", "твои", "Ты",   "Тебя",  "Тебе", "Твой", "ТЫ",
                                        "ТЕБЯ", "ТЕБЕ", "ТВОЙ", "ТВОЯ",  "ТВОЁ", "ТВОЮ", "ТВОИ"};
    const std::set<std::string> indonesian{"kamu", "Kamu", "KAMU", "kau", "Kau", "engkau"};
    // Indonesian's familiar "-mu" on a verb or a preposition ("menangkapmu", "untukmu").
    const std::regex suffixMu("^(\\w+(kan|ap|at|uk|ik|ri|ar|hu)mu|milikmu|bahasamu)$");
    std::vector<std::string> familiar;
    for (const auto& [term, byLanguage] : texts["terms"].items())
        for (const char* language : {"Russian", "Indonesian"}) {
            if (!byLanguage.contains(language)) continue;
            const std::string text = byLanguage[language].get<std::string>();
            std::string word;
            bool found = false;
            for (size_t i = 0; i <= text.size(); ++i) {
                const char ch = i < text.size() ? text[i] : ' ';
                if (!std::strchr(" ,.?!:;-()\"\n", ch)) {
                    word += ch;
                    continue;
                }
                found =
                    found || (std::string(language) == "Russian"
                                  ? russian.count(word) > 0
                                  : indonesian.count(word) > 0 || std::regex_match(word, suffixMu));
                word.clear();
            }
            if (found) familiar.push_back(term + " (" + language + "): " + text);
        }
    EXPECT_TRUE(familiar.empty()) << "familiar address:" << Lines(familiar);
}

// The check itself, on a small tree: a scene text, a volume's popup and a table constant.
TEST(Words, AMissingTextNamesItsTermLanguageAndWhereItIsUsed) {
    // Includes the process id; the folder is cleared first in case an earlier process with the
    // same id left one behind.
    const fs::path dir =
        fs::temp_directory_path() / ("lowlight-words-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "assets" / "scenes");
    fs::create_directories(dir / "src" / "game" / "ui");
    std::ofstream(dir / "assets" / "scenes" / "Hall.json")
        << R"({"objects": [{"name": "Hall", "children": [
        {"name": "Sign", "components": [{"type": "Text"}, {"type": "Localize", "term": "Hall/Sign"}]},
        {"name": "Band", "components": [{"type": "BoxColliderShowPop", "m_namePopShow": "DOOR", "m_namePopStop": ""}]}]}]})";
    std::ofstream(dir / "src" / "game" / "ui" / "Keys.h")
        << "struct PreConstsTutorials {\n    static constexpr const char* TUTORIAL_X = "
           "\"TutorialX\";\n};\n";
    std::ofstream(dir / "assets" / "texts.json") << R"({"terms": {
        "Hall/Sign": {"English": "EXIT", "Vietnamese": "LỐI RA", "Russian": "ВЫХОД", "Spanish": "SALIDA",
                      "Portuguese": "SAÍDA", "Indonesian": ""},
        "MapPopup/DOOR": {"English": "A door", "Vietnamese": "Cửa", "Russian": "Дверь", "Spanish": "Puerta",
                          "Portuguese": "Porta", "Indonesian": "Pintu"}}})";
    std::vector<Use> uses = SceneUses(dir / "assets");
    const std::vector<Use> code = CodeUses(dir / "src" / "game");
    // The scene uses stay in front of the code uses, and the indexes checked below rely on that
    // order.
    uses.insert(uses.end(), code.begin(), code.end());
    const std::vector<std::string> missing = MissingWords(dir / "assets" / "texts.json", uses);
    // One for the empty Indonesian text of "Hall/Sign" and six for "Tutorial/TutorialX", which has
    // no entry at all. "MapPopup/DOOR" is complete and adds none, and the empty "m_namePopStop" is
    // not a use.
    ASSERT_EQ(missing.size(), 7u) << Lines(missing);
    EXPECT_EQ(missing[0],
              "'Hall/Sign' has no Indonesian text (used in scenes/Hall.json Hall/Sign)");
    // Entry 1 is the first of the six for the table constant, and the number after the colon is
    // the line of the constant in Keys.h, counted from 1.
    EXPECT_EQ(missing[1],
              "'Tutorial/TutorialX' has no English text (used in src/game/ui/Keys.h:2)");
    fs::remove_all(dir);
}

} // namespace
} // namespace game
