// IAudioOutputAgent.h: the mark of the AudioOutput service's agent.
#ifndef ZT_AGENTS_IAUDIOOUTPUTAGENT_H
#define ZT_AGENTS_IAUDIOOUTPUTAGENT_H

/// The AudioOutput agent as QueryInterface hands it out (interface id
/// 3030, CCC0423B-FE19-4248-8C26-B5E2DAE55E6F): no operation of its own.
class IAudioOutputAgent {
 public:
  enum : int { kInterfaceId = 3030 };
  virtual ~IAudioOutputAgent() {}
};

#endif
