// The main menu: a pulsing title, the first-run privacy panel, ad initialisation and the banner
// 2.5 s after it opens, and the links to the rating page, the web site and the privacy policy.
#pragma once

#include <string>

#include "platform/world.h"

namespace game {

class MainMenu : public engine::Component {
public:
    static inline engine::Ref<MainMenu> Instance;

    std::string PakageID;  // empty: the "PackageId" setting's value is used
    engine::ObjectHandle Title;
    engine::ObjectHandle PrivacyPanel;
    engine::ObjectHandle VisitWebBtn;
    bool Active = false;

    void Awake() override;
    void Start() override;

    void PlayActive();
    void YesIAgree();
    void NoThanks();
    void RateUs();
    void VisitWeb();
    void Policy();
    void PrivacyOn();
    void Ok();
    void ShowBanner();

private:
    friend void RegisterMainMenu();
    void TitleScaling();
    // The web site address in force (the setting, or the shipped pages when it is empty).
    std::string WebSite();
    bool banner = false;
};

// Registers "MainMenu" with the reflection registry: its scene fields and bindable operations.
void RegisterMainMenu();

}  // namespace game
