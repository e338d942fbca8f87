#pragma once
// Sets a flag for its lifetime and gives it back its former value afterwards, also
// while an exception unwinds.

class TFlagScope
{
  public:
    explicit TFlagScope(bool &Flag) : FFlag(Flag), FOld(Flag) { FFlag = true; }
    ~TFlagScope() { FFlag = FOld; }
    TFlagScope(const TFlagScope &) = delete;
    TFlagScope &operator=(const TFlagScope &) = delete;

  private:
    bool &FFlag;
    bool FOld;
};
