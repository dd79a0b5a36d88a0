/*
 * Opens the address a link button stands for through the platform. Each button type passes its
 * base a small function that picks one value from the shared settings.
 */
#include "hud/actions/link_actions.h"

#include "engine/engine.h"
#include "shared/text/uri_escape.h"

namespace varnhold {

OutsideLinks& OutsideLinks::Settings() {
  // Created on the first call and then kept, so every caller sees the same object.
  static OutsideLinks settings;
  return settings;
}

std::string OutsideLinks::SupportMailLink() const {
  // The subject is escaped because a raw space, as in "Varnhold Support", or an ampersand would
  // break the query part of the link.
  return "mailto:" + SupportEmail + "?subject=" + EscapeDataString(SupportSubject);
}

void OpenLinkAction::Run() { engine().platform().OpenURL(Url()); }

OpenDiscord::OpenDiscord() : OpenLinkAction([](const OutsideLinks& l) { return l.CommunityChat; }) {}
OpenFacebook::OpenFacebook() : OpenLinkAction([](const OutsideLinks& l) { return l.SocialPage; }) {}
OpenReddit::OpenReddit() : OpenLinkAction([](const OutsideLinks& l) { return l.Forum; }) {}
OpenTwitter::OpenTwitter() : OpenLinkAction([](const OutsideLinks& l) { return l.ShortMessages; }) {}
OpenWiki::OpenWiki() : OpenLinkAction([](const OutsideLinks& l) { return l.Wiki; }) {}
OpenTermsOfUse::OpenTermsOfUse() : OpenLinkAction([](const OutsideLinks& l) { return l.TermsOfUse; }) {}
OpenPrivacyPolicy::OpenPrivacyPolicy()
    : OpenLinkAction([](const OutsideLinks& l) { return l.PrivacyPolicy; }) {}
EmailSupport::EmailSupport() : OpenLinkAction([](const OutsideLinks& l) { return l.SupportMailLink(); }) {}

}  // namespace varnhold
