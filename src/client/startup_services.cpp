/*
 * Runs one asset load as a start-up step, with a build callback that does nothing when none was
 * set.
 */
#include "client/startup_services.h"

namespace varnhold {

engine::Routine DataAssetStartupLoader::Load() {
  LoaderSpec spec;
  spec.Address = _address.c_str();
  spec.LoadingText = _text.c_str();
  auto build = _build ? _build : [](engine::DataAsset&) {};
  auto run = RunLoad(_owner, spec, build);
  co_yield run;
}

}  // namespace varnhold
