// Driver command and state field for the language the game shows: `language CODE` picks one as
// the player does in the settings (shown at once, stored with the settings), `state.language`
// names the one shown.
#include <string>
#include <string_view>

#include "app/driver/Driver.h"
#include "engine/ui/TextTable.h"
#include "game/config/Languages.h"
#include "game/session/GameManager.h"

namespace fruitcup {

void RegisterLanguageCommands(Driver& driver) {
    driver.Register("language", [](std::string_view args) {
        CommandArgs a(args);
        const std::string_view code = a.Word().value_or("");
        if (code.empty() || !a.AtEnd())
            return Driver::Answer::Fail("language takes one code: en, es, fr, de, it or pt-BR");
        if (SupportedLanguage(code).empty())
            return Driver::Answer::Fail("the game does not speak \"" + std::string(code) +
                                        "\"; it speaks en, es, fr, de, it and pt-BR");
        if (!GameManager::Instance().PickLanguage(code))
            return Driver::Answer::Fail("the language is shown but could not be stored");
        return Driver::Answer::Ok({{"language", engine::TextTable::Current().Language()}});
    });
    driver.RegisterStateField("language",
                              [] { return engine::Json(engine::TextTable::Current().Language()); });
}

}  // namespace fruitcup
