// IVideoOutputAgent.h: the mark of the VideoOutput service's agent.
#ifndef ZT_AGENTS_IVIDEOOUTPUTAGENT_H
#define ZT_AGENTS_IVIDEOOUTPUTAGENT_H

/// The VideoOutput agent as QueryInterface hands it out (interface id
/// 3280, 91BA088D-02C2-46c1-B124-4D5BDC7B28ED): no operation of its own.
class IVideoOutputAgent {
 public:
  enum : int { kInterfaceId = 3280 };
  virtual ~IVideoOutputAgent() {}
};

#endif
