#pragma once
// What closing the main dialog does (the close box, Enter, Escape): while an automation client
// holds the dialog it only hides, otherwise the dialog ends and with it the program.

namespace kestro {

enum class CloseAction { Hide, End };

constexpr CloseAction CloseActionFor(bool automationProxyAttached) {
  return automationProxyAttached ? CloseAction::Hide : CloseAction::End;
}

}  // namespace kestro
