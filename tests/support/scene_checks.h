// Content checks that every shipped scene must pass, for the content tests of the shell and of
// each station: every button binding reaches an operation of its kind on a live component, and
// every sprite and image names a file that exists.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/assets.h"
#include "platform/reflection.h"
#include "platform/render.h"
#include "platform/scene_file.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace testing_support {

inline std::string PathOf(engine::ObjectHandle object) { return object ? object->Path() : "<none>"; }

inline bool ContentFileExists(const std::string& relative) {
    return !relative.empty() && std::filesystem::is_regular_file(engine::Assets().PathOf(relative));
}

// Every button does something (a scene binding, or a handler its components added by their
// Start: step a frame first), and its bindings name an operation of the argument's kind on a live
// component of their target, and an object argument names a live object.
inline void ExpectEveryBindingResolves(engine::World& world) {
    const auto buttons = world.FindComponents<engine::Button>();
    ASSERT_FALSE(buttons.empty());
    for (const auto& button : buttons) {
        const std::string where = PathOf(button->ObjectRef());
        EXPECT_TRUE(button->HasHandlers()) << where << " is a button that does nothing";
        for (const engine::ClickBinding& b : button->onClick) {
            ASSERT_TRUE(b.target) << where << ": binding '" << b.operation << "' has no target";
            bool found = false;
            for (const auto& component : b.target->Components()) {
                const engine::TypeInfo* type = engine::FindTypeOf(*component);
                const engine::OperationInfo* op = type ? type->FindOperation(b.operation) : nullptr;
                if (op && op->kind == b.argument.kind) found = true;
            }
            EXPECT_TRUE(found) << where << ": no operation '" << b.operation << "' of that kind on " << PathOf(b.target);
            if (b.argument.kind == engine::OperationKind::Object) {
                EXPECT_TRUE(b.argument.object) << where << ": '" << b.operation << "' has no object argument";
            }
        }
    }
}

// Every image's sprite (a flat rect has none) and every sprite renderer's picture exists.
inline void ExpectEverySpriteExists(engine::World& world) {
    for (const auto& image : world.FindComponents<engine::Image>()) {
        if (image->sprite.empty()) continue;
        EXPECT_TRUE(ContentFileExists(image->sprite)) << PathOf(image->ObjectRef()) << ": " << image->sprite;
    }
    for (const auto& sprite : world.FindComponents<engine::SpriteRenderer>()) {
        EXPECT_TRUE(sprite->sprite.IsSet()) << PathOf(sprite->ObjectRef());
        EXPECT_FALSE(sprite->sprite.missing) << PathOf(sprite->ObjectRef()) << ": " << sprite->sprite.path;
    }
}

}  // namespace testing_support
