/*
 * Each call goes to the table when coding.Table is set and to the view otherwise, so showing and
 * writing with one TTextCoding use the same coder.
 */
#include "TextCoding.h"

std::string ShowBytes(const TTextCoding& coding, const std::string& bytes) {
  return coding.Table ? DecodeWithTable(*coding.Table, bytes) : ShowText(coding.View, bytes);
}

void AppendShownBytes(const TTextCoding& coding, const std::string& bytes, std::string& shown) {
  AppendShownBytes(coding, bytes, bytes.size(), shown);
}

void AppendShownBytes(const TTextCoding& coding, const std::string& bytes, size_t count, std::string& shown) {
  // A table is handed just the first `count` bytes, while a view gets the whole string and a
  // limit, so a character that starts before `count` is shown whole.
  if (coding.Table) shown += DecodeWithTable(*coding.Table, count < bytes.size() ? bytes.substr(0, count) : bytes);
  else coding.View.Show(coding.View, bytes, 0, count, shown);
}

bool WriteText(const TTextCoding& coding, const std::string& shown, std::string* bytes, std::string* error) {
  return coding.Table ? EncodeWithTable(*coding.Table, shown, bytes, error) : WriteShown(coding.View, shown, bytes, error);
}

std::string CodingName(const TTextCoding& coding) {
  return coding.Table ? "the table " + coding.TableName : coding.View.Name;
}
