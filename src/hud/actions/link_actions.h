/*
 * Holds the outside addresses in one settings object and gives each link button its own component
 * type. A button stores no address, only a function that reads one from the settings, and Run asks
 * for it at the moment of the press.
 */
#pragma once

#include <string>

#include "engine/scene_object.h"

namespace varnhold {

// The outside addresses the link buttons open: settings of the build.
struct OutsideLinks {
  std::string CommunityChat = "https://chat.varnhold.example/invite";
  std::string SocialPage = "https://social.varnhold.example/varnhold";
  std::string Forum = "https://forum.varnhold.example/r/varnhold";
  std::string ShortMessages = "https://posts.varnhold.example/varnhold";
  std::string Wiki = "https://wiki.varnhold.example";
  std::string TermsOfUse = "https://varnhold.example/terms";
  std::string PrivacyPolicy = "https://varnhold.example/privacy";
  std::string SupportEmail = "support@varnhold.example";
  std::string SupportSubject = "Varnhold Support";

  // Returns a mutable reference, so a change made here is seen by all link buttons.
  static OutsideLinks& Settings();
  // "mailto:" with the support address and the escaped subject.
  std::string SupportMailLink() const;
};

// Opens one outside address of the settings.
class OpenLinkAction : public engine::Component {
 public:
  void Run();
  // Evaluated on each call: a setting changed after the button was built still takes effect.
  std::string Url() const { return _url(OutsideLinks::Settings()); }

 protected:
  using Pick = std::string (*)(const OutsideLinks&);
  // Takes a plain function pointer, so a derived type may pass a lambda only if it captures
  // nothing.
  explicit OpenLinkAction(Pick url) : _url(url) {}

 private:
  Pick _url;
};

class OpenDiscord : public OpenLinkAction {
 public:
  OpenDiscord();
};
class OpenFacebook : public OpenLinkAction {
 public:
  OpenFacebook();
};
class OpenReddit : public OpenLinkAction {
 public:
  OpenReddit();
};
class OpenTwitter : public OpenLinkAction {
 public:
  OpenTwitter();
};
class OpenWiki : public OpenLinkAction {
 public:
  OpenWiki();
};
class OpenTermsOfUse : public OpenLinkAction {
 public:
  OpenTermsOfUse();
};
class OpenPrivacyPolicy : public OpenLinkAction {
 public:
  OpenPrivacyPolicy();
};
// The one type here whose address is composed, from the support address and subject, rather than
// read from a single field.
class EmailSupport : public OpenLinkAction {
 public:
  EmailSupport();
};

}  // namespace varnhold
