/*
 * Upper-cases the first character and leaves the rest; an empty text stays empty.
 */
#include "pages/common/Sentence.h"

namespace kestro {

QString Sentence(const std::string& text) {
  QString sentence = QString::fromStdString(text);
  if (!sentence.isEmpty()) sentence[0] = sentence[0].toUpper();
  return sentence;
}

}  // namespace kestro
