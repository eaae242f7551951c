/*
 * Fills a loading bar while a LoadChain loads the next scene behind it. BeginLoading is reached
 * from the first frame and from the consent, and OnFrame polls the chain, moves the bar and
 * releases the scene when the bar is full.
 */
#include "game/frontend/Loader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/state/GlobalValue.h"

namespace tarvelo {

void Loader::OnCreated() {
  std::vector<std::string> targets{sceneName};
  if (sceneName != "MainMenu") targets.emplace_back("MainMenu");
  *chain_ = LoadChain(std::move(targets));
}

void Loader::OnFirstFrame() {
  Time::SetTimeScale(1);
  BeginLoading();
}

void Loader::AcceptPrivacyPolicy() {
  if (GameObject* panel = loading.Get()) panel->SetActive(true);
  GlobalValue::SetPrivacyPoilcy(1);
  BeginLoading();
}

void Loader::BeginLoading() {
  Image* bar = imgLoadingFill.Get();
  if (!bar) {
    // LoadNow takes a new target on each call, so a second call, from the consent, would skip
    // ahead to the fallback.
    if (!chain_->Begun()) chain_->LoadNow();
    return;
  }
  bar->fillAmount = 0;
  // The first frame and the consent both come here: the routine begins the load only once.
  StartRoutine(StartLoading());
}

Routine Loader::StartLoading() {
  co_await Wait::EndOfFrame();
  chain_->Begin();
  ShowProblem();
}

void Loader::ShowProblem() {
  Text* label = txtProblem.Get();
  if (!label || chain_->Problem().empty()) return;
  label->text = chain_->Problem();
  label->gameObject().SetActive(true);
}

void Loader::OnFrame() {
  chain_->Poll();
  ShowProblem();
  GameObject* panel = loading.Get();
  // A hidden panel holds the bar and with it the Release, so the scene waits for the consent; Poll
  // has already run, so fallbacks still proceed.
  if (panel && !panel->activeInHierarchy()) return;
  Image* bar = imgLoadingFill.Get();
  if (!bar) return;
  if (bar->fillAmount < 0.99f) {
    // At the default speed of 0.1 the bar needs about 9.9 seconds to reach 0.99.
    bar->fillAmount += Time::DeltaTime() * fillSpeed;
    return;
  }
  bar->fillAmount = 1;
  chain_->Release();
}

TARVELO_REGISTER(Loader) {
  TARVELO_FIELDS(sceneName, loading, imgLoadingFill, fillSpeed, txtProblem);
  TARVELO_OPERATIONS(AcceptPrivacyPolicy);
}

}  // namespace tarvelo
