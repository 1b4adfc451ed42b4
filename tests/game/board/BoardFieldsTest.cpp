// The board's designer fields as templates give them: the controller's effect paths are read once
// each and must name template files of the data folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/Template.h"
#include "game/board/BoardRegistry.h"
#include "game/board/LevelManager.h"
#include "tests/common/ResourceRoot.h"
#include "tests/common/TestWorld.h"

namespace fruitcup::test {

TEST(LevelManagerFields, EachEffectPathIsReadOnceAndMustNameATemplateFile) {
    TestWorld w;
    // Must come before BuildTemplate, which finds the component by the type name in the JSON.
    RegisterBoardTypes();
    fruitcup::test::ResourceRoot root(FRUITCUP_TEST_DATA_DIR);
    struct Case {
        const char* fields;
        std::vector<std::string> problems;
        const char* trail;
    };
    // A problem's place is given as file, component index, type and field.
    const std::string at = "Board.json.components[0](LevelManager).";
    // Each case gives the fields, the exact problems in order and the trail path that is left. A
    // path to a missing file is reported but kept, as with Objects/Gone, while a value that is no
    // text leaves the path empty.
    const Case cases[] = {
        {R"("trailParticle": "Objects/Trail", "impactParticle": "Objects/Impact")", {}, "Objects/Trail"},
        {R"("trailParticle": 5)", {at + "trailParticle"}, ""},
        {R"("impactParticle": "Objects/Nope")",
         {at + "impactParticle: no template file \"Objects/Nope.json\""},
         ""},
        {R"("trailParticle": "Objects/Gone", "impactParticle": [])",
         {at + "trailParticle: no template file \"Objects/Gone.json\"", at + "impactParticle"},
         "Objects/Gone"},
    };
    for (const Case& c : cases) {
        engine::Json j = engine::Json::parse(
            std::string(R"({"name": "Board", "components": [{"type": "LevelManager", )") + c.fields + "}]}");
        engine::ReadResult r;
        engine::Object* board = engine::Resources::BuildTemplate(w.scene(), j, "Board.json", r);
        ASSERT_NE(board, nullptr) << c.fields;
        // The whole list is compared, so a field read twice would show up as a repeated problem.
        EXPECT_EQ(r.problems, c.problems) << c.fields;
        EXPECT_EQ(board->GetComponent<LevelManager>()->trailParticlePath, c.trail) << c.fields;
    }
}

}  // namespace fruitcup::test
