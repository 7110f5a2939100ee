<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Help</name>
    <message>
        <source>The user manual was not found. It is looked for here:
%1</source>
        <translation>找不到用户手册。查找位置：
%1</translation>
    </message>
    <message>
        <source>The user manual could not be opened: %1
Open it in a web browser.</source>
        <translation>无法打开用户手册：%1
请用网页浏览器打开。</translation>
    </message>
</context>
<context>
    <name>tw::app::ItemCommands</name>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <source> cannot be renamed: an item with this name already exists. Please choose another name.</source>
        <translation> 无法重命名：已有同名项目。请换一个名称。</translation>
    </message>
</context>
<context>
    <name>tw::app::Language</name>
    <message>
        <source>%1 as a volume</source>
        <translation>%1（作为卷）</translation>
    </message>
    <message>
        <source>memory</source>
        <translation>内存</translation>
    </message>
    <message>
        <source>start sector %1, %2</source>
        <translation>起始扇区 %1，%2</translation>
    </message>
    <message>
        <source>lost drive at sector %1 of %2</source>
        <translation>%2 上扇区 %1 处的丢失分区</translation>
    </message>
    <message>
        <source>partition %1 of %2</source>
        <translation>%2 的分区 %1</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <translation>%1，位于 %2</translation>
    </message>
</context>
<context>
    <name>tw::app::TAboutDialog</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Version: 1.8 Beta 3</source>
        <translation>版本：1.8 测试版 3</translation>
    </message>
    <message>
        <source>Please report bugs!</source>
        <translation>请报告程序错误！</translation>
    </message>
    <message>
        <source>Undelete and data recovery tool</source>
        <translation>反删除与数据恢复工具</translation>
    </message>
    <message>
        <source>For updates visit:</source>
        <translation>获取更新请访问：</translation>
    </message>
    <message>
        <source>Thanks to the people who tested Tarnwell!</source>
        <translation>感谢所有测试本程序的人！</translation>
    </message>
    <message>
        <source>Copy link</source>
        <translation>复制链接</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>tw::app::TBrowser</name>
    <message>
        <source> - incomplete: sector %1 of %2 could not be read</source>
        <translation> - 不完整：无法读取 %2 的扇区 %1</translation>
    </message>
    <message>
        <source> - may be incomplete: its entries could not be followed to their end</source>
        <translation> - 可能不完整：无法跟踪其目录项到结尾</translation>
    </message>
    <message>
        <source>verified: its type's structure checks out over the bytes that would be saved</source>
        <translation>已验证：将要保存的字节符合其文件类型的结构</translation>
    </message>
    <message>
        <source>likely: no check tells either way, and no cluster it is read from is taken by anything else</source>
        <translation>可能完好：检查无法判定，且读取的簇均未被其他文件占用</translation>
    </message>
    <message>
        <source>partial: some clusters it is read from are taken by another file, or its bytes break its type's structure</source>
        <translation>部分：读取的某些簇被其他文件占用，或其字节不符合文件类型的结构</translation>
    </message>
    <message>
        <source>overwritten: its first cluster is taken by a live file</source>
        <translation>已覆盖：其首簇已被现存文件占用</translation>
    </message>
</context>
<context>
    <name>tw::app::TDialogSystemInfo</name>
    <message>
        <source>System Information</source>
        <translation>系统信息</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>参数</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>值</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>File system</source>
        <translation>文件系统</translation>
    </message>
    <message>
        <source>Total size</source>
        <translation>总大小</translation>
    </message>
    <message>
        <source>Free space</source>
        <translation>可用空间</translation>
    </message>
    <message>
        <source>Variable</source>
        <translation>变量</translation>
    </message>
    <message>
        <source>Hardware</source>
        <translation>硬件</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>软件</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>磁盘</translation>
    </message>
    <message>
        <source>Environment</source>
        <translation>环境</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>tw::app::TDirSelectDialogWindow</name>
    <message>
        <source>选择目录</source>
        <translation>选择目录</translation>
    </message>
    <message>
        <source>目录</source>
        <translation>目录</translation>
    </message>
    <message>
        <source>选择fat表</source>
        <translation>选择fat表</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>如果您恢复出来的文件有损坏，请联系我们，</source>
        <translation>如果您恢复出来的文件有损坏，请联系我们，</translation>
    </message>
    <message>
        <source> 网站 </source>
        <translation> 网站 </translation>
    </message>
    <message>
        <source>  在线客服 </source>
        <translation>  在线客服 </translation>
    </message>
    <message>
        <source>  电话 </source>
        <translation>  电话 </translation>
    </message>
    <message>
        <source>Write a report (report.csv, report.xml)</source>
        <translation>写入报告（report.csv、report.xml）</translation>
    </message>
    <message>
        <source>  (a new folder, made when you press OK)</source>
        <translation>  （新文件夹，按“确定”时创建）</translation>
    </message>
    <message>
        <source>  (a file, not a folder)</source>
        <translation>  （这是文件，不是文件夹）</translation>
    </message>
    <message>
        <source>Cannot make the folder </source>
        <translation>无法创建文件夹 </translation>
    </message>
    <message>
        <source>: it lies on the disk being recovered (</source>
        <translation>：它位于正在恢复的磁盘上（</translation>
    </message>
    <message>
        <source>). Choose a folder on another disk.</source>
        <translation>）。请选择其他磁盘上的文件夹。</translation>
    </message>
    <message>
        <source> is a file, not a folder.</source>
        <translation> 是文件，不是文件夹。</translation>
    </message>
    <message>
        <source>The folder </source>
        <translation>文件夹 </translation>
    </message>
    <message>
        <source> does not exist. Make it?</source>
        <translation> 不存在。要创建吗？</translation>
    </message>
</context>
<context>
    <name>tw::app::TDriveDlg</name>
    <message>
        <source>No disk could be read. Run Tarnwell with permission to read disks (for example as root or as a member of the "disk" group), or open an image file with "</source>
        <translation>无法读取任何磁盘。请以有权读取磁盘的身份运行本程序（例如以 root 身份，或作为 disk 组的成员），或者用“</translation>
    </message>
    <message>
        <source>打开镜像文件...</source>
        <translation>打开镜像文件...</translation>
    </message>
    <message>
        <source> Not readable: </source>
        <translation> 无法读取：</translation>
    </message>
    <message>
        <source>选择磁盘</source>
        <translation>选择磁盘</translation>
    </message>
    <message>
        <source>逻辑磁盘</source>
        <translation>逻辑磁盘</translation>
    </message>
    <message>
        <source>物理磁盘</source>
        <translation>物理磁盘</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>搜索逻辑分区</source>
        <translation>搜索逻辑分区</translation>
    </message>
    <message>
        <source>刷新列表</source>
        <translation>刷新列表</translation>
    </message>
    <message>
        <source>使用FAT:</source>
        <translation>使用FAT:</translation>
    </message>
    <message>
        <source>跳过坏扇区</source>
        <translation>跳过坏扇区</translation>
    </message>
    <message>
        <source>如果无法识别您的分区，请与我们联系：</source>
        <translation>如果无法识别您的分区，请与我们联系：</translation>
    </message>
    <message>
        <source> 网站 </source>
        <translation> 网站 </translation>
    </message>
    <message>
        <source>  在线客服 </source>
        <translation>  在线客服 </translation>
    </message>
    <message>
        <source>  电话 </source>
        <translation>  电话 </translation>
    </message>
    <message>
        <source>no</source>
        <translation>不使用</translation>
    </message>
    <message>
        <source>打开镜像文件</source>
        <translation>打开镜像文件</translation>
    </message>
    <message>
        <source>Rescan for drives</source>
        <translation>重新扫描分区</translation>
    </message>
    <message>
        <source>This will  also clear all 'lost drives' that have been found from the list!<byte value="xd" />
Are you sure to proceed? </source>
        <translation>这也会从列表中清除所有已找到的“丢失分区”！<byte value="xd" />
确定要继续吗？</translation>
    </message>
    <message>
        <source>Disk images (*.img *.ima *.vfd *.bin *.raw *.dd *.iso);;All files (*)</source>
        <translation>磁盘镜像 (*.img *.ima *.vfd *.bin *.raw *.dd *.iso);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Copy the disk to an image first…</source>
        <translation>先将磁盘复制为镜像…</translation>
    </message>
    <message>
        <source>Copy the chosen disk into an image file, with a map of what could not be read, before recovering from it: the copy is then chosen here, and a failing disk is read only once</source>
        <translation>先将所选磁盘复制为镜像文件，并用映射文件记下无法读取的部分，再从中恢复：副本随后在此处选中，出故障的磁盘只需读取一次</translation>
    </message>
</context>
<context>
    <name>tw::app::TDriveInfoDialog</name>
    <message>
        <source>Drive Info</source>
        <translation>磁盘信息</translation>
    </message>
    <message>
        <source>Drive:</source>
        <translation>磁盘：</translation>
    </message>
    <message>
        <source>Physical cylinders:</source>
        <translation>物理柱面数：</translation>
    </message>
    <message>
        <source>Physical heads:</source>
        <translation>物理磁头数：</translation>
    </message>
    <message>
        <source>Physical sectors per track:</source>
        <translation>每磁道物理扇区数：</translation>
    </message>
    <message>
        <source>Physical sectors:</source>
        <translation>物理扇区数：</translation>
    </message>
    <message>
        <source>Bytes in a sector:</source>
        <translation>每扇区字节数：</translation>
    </message>
</context>
<context>
    <name>tw::app::TFATSelectDialog</name>
    <message>
        <source>Select FAT</source>
        <translation>选择 FAT 表</translation>
    </message>
    <message>
        <source>The data to be read is determined via corresponding clusters from:</source>
        <translation>要读取的数据由以下位置的对应簇决定：</translation>
    </message>
    <message>
        <source>Note: Select 'no FAT' if data has been deleted or drive has been quick-formatted!</source>
        <translation>注意：如果数据已被删除，或磁盘已被快速格式化，请选择“不使用 FAT”！</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>tw::app::TFindDialogWindow</name>
    <message>
        <source>  —  in </source>
        <translation>  —  位于 </translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>可以使用类似*.txt这样搜索所有txt文件</source>
        <translation>可以使用类似*.txt这样搜索所有txt文件</translation>
    </message>
    <message>
        <source>&amp;开始</source>
        <translation>&amp;开始</translation>
    </message>
    <message>
        <source>结束</source>
        <translation>结束</translation>
    </message>
    <message>
        <source>名字</source>
        <translation>名字</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>扫描</source>
        <translation>扫描</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>发现</source>
        <translation>发现</translation>
    </message>
</context>
<context>
    <name>tw::app::TForm3</name>
    <message>
        <source>联系工程师</source>
        <translation>联系工程师</translation>
    </message>
    <message>
        <source>*  您的称呼：</source>
        <translation>*  您的称呼：</translation>
    </message>
    <message>
        <source>*  您的电话号码：</source>
        <translation>*  您的电话号码：</translation>
    </message>
    <message>
        <source>QQ号码(没有可以不填)：</source>
        <translation>QQ号码(没有可以不填)：</translation>
    </message>
    <message>
        <source>提交表单</source>
        <translation>提交表单</translation>
    </message>
    <message>
        <source>联系客服QQ</source>
        <translation>联系客服QQ</translation>
    </message>
    <message>
        <source>客服电话：</source>
        <translation>客服电话：</translation>
    </message>
    <message>
        <source>  客服QQ：</source>
        <translation>  客服QQ：</translation>
    </message>
    <message>
        <source>填写表单内容，工程师将在5分钟内与您联系：</source>
        <translation>填写表单内容，工程师将在5分钟内与您联系：</translation>
    </message>
    <message>
        <source>要恢复的类型</source>
        <translation>要恢复的类型</translation>
    </message>
    <message>
        <source>存储介质</source>
        <translation>存储介质</translation>
    </message>
    <message>
        <source>备注：（可以填写详细一点的情况，方便工程师了解情况）</source>
        <translation>备注：（可以填写详细一点的情况，方便工程师了解情况）</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>即将为您接通人工服务，请如实填写资料，工程师将主动与您联系。</source>
        <translation>即将为您接通人工服务，请如实填写资料，工程师将主动与您联系。</translation>
    </message>
    <message>
        <source>称呼不能为空，谢谢</source>
        <translation>称呼不能为空，谢谢</translation>
    </message>
    <message>
        <source>联系电话不能为空，谢谢</source>
        <translation>联系电话不能为空，谢谢</translation>
    </message>
    <message>
        <source>内容超长</source>
        <translation>内容超长</translation>
    </message>
    <message>
        <source>发送成功！</source>
        <translation>发送成功！</translation>
    </message>
    <message>
        <source>提交失败！请检查网络</source>
        <translation>提交失败！请检查网络</translation>
    </message>
    <message>
        <source>照片</source>
        <translation>照片</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>手机数据</source>
        <translation>手机数据</translation>
    </message>
    <message>
        <source>数据库</source>
        <translation>数据库</translation>
    </message>
    <message>
        <source>office文档</source>
        <translation>office文档</translation>
    </message>
    <message>
        <source>文件解密</source>
        <translation>文件解密</translation>
    </message>
    <message>
        <source>U盘无法识别</source>
        <translation>U盘无法识别</translation>
    </message>
    <message>
        <source>硬盘无法识别</source>
        <translation>硬盘无法识别</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>硬盘，固态盘</source>
        <translation>硬盘，固态盘</translation>
    </message>
    <message>
        <source>手机</source>
        <translation>手机</translation>
    </message>
    <message>
        <source>U盘，存储卡</source>
        <translation>U盘，存储卡</translation>
    </message>
    <message>
        <source>服务器</source>
        <translation>服务器</translation>
    </message>
    <message>
        <source>NAS，阵列柜</source>
        <translation>NAS，阵列柜</translation>
    </message>
</context>
<context>
    <name>tw::app::TItemPropertiesDialog</name>
    <message>
        <source>Item properties</source>
        <translation>项目属性</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>Cluster:</source>
        <translation>簇：</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>大小：</translation>
    </message>
    <message>
        <source>Grade:</source>
        <translation>评级：</translation>
    </message>
</context>
<context>
    <name>tw::app::TMainForm</name>
    <message>
        <source>An exception has occured while starting application:
</source>
        <translation>启动程序时发生异常：
</translation>
    </message>
    <message>
        <source>&amp;Object</source>
        <translation>对象(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Drive...</source>
        <translation>磁盘(&amp;D)...</translation>
    </message>
    <message>
        <source>Select a logical drive to access</source>
        <translation>选择要访问的逻辑磁盘</translation>
    </message>
    <message>
        <source>&amp;Rename...</source>
        <translation>重命名(&amp;R)...</translation>
    </message>
    <message>
        <source>&amp;Properties...</source>
        <translation>属性(&amp;P)...</translation>
    </message>
    <message>
        <source>Rename selected file or folder</source>
        <translation>重命名所选文件或文件夹</translation>
    </message>
    <message>
        <source>Display items as large icons</source>
        <translation>以大图标显示项目</translation>
    </message>
    <message>
        <source>Display items as small icons</source>
        <translation>以小图标显示项目</translation>
    </message>
    <message>
        <source>Display items as list</source>
        <translation>以列表显示项目</translation>
    </message>
    <message>
        <source>Display items as detailed report</source>
        <translation>以详细信息显示项目</translation>
    </message>
    <message>
        <source>List help topics</source>
        <translation>列出帮助主题</translation>
    </message>
    <message>
        <source>Set properties of selected file or folder</source>
        <translation>设置所选文件或文件夹的属性</translation>
    </message>
    <message>
        <source>&amp;View as...</source>
        <translation>查看方式(&amp;V)...</translation>
    </message>
    <message>
        <source>&amp;hex dump...</source>
        <translation>十六进制(&amp;H)...</translation>
    </message>
    <message>
        <source>View file as hex dump</source>
        <translation>以十六进制查看文件</translation>
    </message>
    <message>
        <source>&amp;text...</source>
        <translation>文本(&amp;T)...</translation>
    </message>
    <message>
        <source>View file as text</source>
        <translation>以文本查看文件</translation>
    </message>
    <message>
        <source>&amp;Save to...</source>
        <translation>保存到(&amp;S)...</translation>
    </message>
    <message>
        <source>Save selected files and folders</source>
        <translation>保存所选文件和文件夹</translation>
    </message>
    <message>
        <source>&amp;Find...</source>
        <translation>搜索(&amp;F)...</translation>
    </message>
    <message>
        <source>Search for specific files and directories in the deleted, lost and root folders</source>
        <translation>在已删除、丢失和根文件夹中搜索指定的文件和目录</translation>
    </message>
    <message>
        <source>&amp;Options...</source>
        <translation>选项(&amp;O)...</translation>
    </message>
    <message>
        <source>Set program options</source>
        <translation>设置程序选项</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>退出(&amp;X)</translation>
    </message>
    <message>
        <source>Quit the application</source>
        <translation>退出程序</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <source>Select &amp;all</source>
        <translation>全选(&amp;A)</translation>
    </message>
    <message>
        <source>Select all items</source>
        <translation>选择所有项目</translation>
    </message>
    <message>
        <source>&amp;Invert selection</source>
        <translation>反向选择(&amp;I)</translation>
    </message>
    <message>
        <source>Invert the selected items</source>
        <translation>反转所选项目</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>查看(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>工具栏(&amp;T)</translation>
    </message>
    <message>
        <source>Toggle the display of the toolbar</source>
        <translation>显示或隐藏工具栏</translation>
    </message>
    <message>
        <source>Stat&amp;us bar</source>
        <translation>状态栏(&amp;U)</translation>
    </message>
    <message>
        <source>Toggle the display of the status bar</source>
        <translation>显示或隐藏状态栏</translation>
    </message>
    <message>
        <source>&amp;Large Icons</source>
        <translation>大图标(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Small Icons</source>
        <translation>小图标(&amp;S)</translation>
    </message>
    <message>
        <source>L&amp;ist</source>
        <translation>列表(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Details</source>
        <translation>详细信息(&amp;D)</translation>
    </message>
    <message>
        <source>by &amp;name</source>
        <translation>按名称(&amp;N)</translation>
    </message>
    <message>
        <source>by &amp;date</source>
        <translation>按日期(&amp;D)</translation>
    </message>
    <message>
        <source>by &amp;size</source>
        <translation>按大小(&amp;S)</translation>
    </message>
    <message>
        <source>by &amp;type</source>
        <translation>按类型(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;descending order</source>
        <translation>降序(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;ascending order</source>
        <translation>升序(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Drive info...</source>
        <translation>磁盘信息(&amp;D)...</translation>
    </message>
    <message>
        <source>Show physical drive information</source>
        <translation>显示物理磁盘信息</translation>
    </message>
    <message>
        <source>&amp;Info</source>
        <translation>信息(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;System info...</source>
        <translation>系统信息(&amp;S)...</translation>
    </message>
    <message>
        <source>Show system information</source>
        <translation>显示系统信息</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>工具(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Find lost data...</source>
        <translation>查找丢失的数据(&amp;F)...</translation>
    </message>
    <message>
        <source>Find lost data on selected drive</source>
        <translation>在所选磁盘上查找丢失的数据</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Help topics</source>
        <translation>帮助主题(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>关于(&amp;A)...</translation>
    </message>
    <message>
        <source>Arrange &amp;items</source>
        <translation>排列项目(&amp;I)</translation>
    </message>
    <message>
        <source>S&amp;kin</source>
        <translation>皮肤(&amp;K)</translation>
    </message>
    <message>
        <source>Draw the window in this colour scheme</source>
        <translation>用此配色方案绘制窗口</translation>
    </message>
    <message>
        <source>&amp;System colours</source>
        <translation>系统颜色(&amp;S)</translation>
    </message>
    <message>
        <source>打开磁盘</source>
        <translation>打开磁盘</translation>
    </message>
    <message>
        <source>恢复数据</source>
        <translation>恢复数据</translation>
    </message>
    <message>
        <source>搜索数据</source>
        <translation>搜索数据</translation>
    </message>
    <message>
        <source>Search for specific files and directories</source>
        <translation>搜索指定的文件和目录</translation>
    </message>
    <message>
        <source>深度恢复</source>
        <translation>深度恢复</translation>
    </message>
    <message>
        <source>直接qq对话</source>
        <translation>直接qq对话</translation>
    </message>
    <message>
        <source>qq</source>
        <translation>QQ 在线对话</translation>
    </message>
    <message>
        <source>联系我们</source>
        <translation>联系我们</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Go to parent directory</source>
        <translation>转到上级目录</translation>
    </message>
    <message>
        <source>Icon view</source>
        <translation>图标视图</translation>
    </message>
    <message>
        <source>Small icon view</source>
        <translation>小图标视图</translation>
    </message>
    <message>
        <source>Details view</source>
        <translation>详细信息视图</translation>
    </message>
    <message>
        <source>提交您的问题，工程师5分钟与您联系</source>
        <translation>提交您的问题，工程师5分钟与您联系</translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>错误：</translation>
    </message>
    <message>
        <source>&amp;Save  to...</source>
        <translation>保存到(&amp;S)...</translation>
    </message>
    <message>
        <source>View as &amp;hex dump...</source>
        <translation>以十六进制查看(&amp;H)...</translation>
    </message>
    <message>
        <source>View as &amp;text...</source>
        <translation>以文本查看(&amp;T)...</translation>
    </message>
    <message>
        <source>Memory usage: %1 Bytes</source>
        <translation>内存占用：%1 字节</translation>
    </message>
    <message>
        <source>%1 ends at sector %2, past the end of %3 (%4 sectors): the disk is shorter than its partition table says</source>
        <translation>%1 结束于扇区 %2，超出了 %3 的末尾（%4 个扇区）：磁盘比其分区表所记载的要短</translation>
    </message>
    <message>
        <source> (and %1 more drives past the end of their disks)</source>
        <translation>（另有 %1 个分区超出其磁盘末尾）</translation>
    </message>
    <message>
        <source>Lost-drive search of %1 stopped: the list holds what was found so far</source>
        <translation>%1 的丢失分区搜索已停止：列表中保留了目前找到的内容</translation>
    </message>
    <message>
        <source>Lost-drive search of %1: no lost drive found</source>
        <translation>%1 的丢失分区搜索：未找到丢失的分区</translation>
    </message>
    <message>
        <source>Lost-drive search of %1: lost drives found: %2</source>
        <translation>%1 的丢失分区搜索：找到丢失的分区 %2 个</translation>
    </message>
    <message>
        <source>The boot sector of this drive could not be read, so it cannot be opened.</source>
        <translation>无法读取此分区的引导扇区，因此无法打开。</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>%1 on %2: choose a folder</source>
        <translation>%1，位于 %2：请选择文件夹</translation>
    </message>
    <message>
        <source>These images cannot be opened:</source>
        <translation>无法打开以下镜像文件：</translation>
    </message>
    <message>
        <source>%1 on %2 (%3) - %4</source>
        <translation>%1，位于 %2（%3） - %4</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>Content of '%1'</source>
        <translation>“%1”的内容</translation>
    </message>
    <message>
        <source>%1 Object(s)</source>
        <translation>%1 个对象</translation>
    </message>
    <message>
        <source>%1 Object(s) selected</source>
        <translation>已选择 %1 个对象</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source> (and %1 more)</source>
        <translation>（另有 %1 个）</translation>
    </message>
    <message>
        <source>Saved %1 (%2) to %3.</source>
        <translation>已将 %1（%2）保存到 %3。</translation>
    </message>
    <message>
        <source>file</source>
        <translation>个文件</translation>
    </message>
    <message>
        <source>files</source>
        <translation>个文件</translation>
    </message>
    <message>
        <source>file was</source>
        <translation>个文件</translation>
    </message>
    <message>
        <source>files were</source>
        <translation>个文件</translation>
    </message>
    <message>
        <source> saved only as far as the volume holds it.</source>
        <translation>只保存了卷中尚存的部分。</translation>
    </message>
    <message>
        <source>file holds</source>
        <translation>个文件</translation>
    </message>
    <message>
        <source>files hold</source>
        <translation>个文件</translation>
    </message>
    <message>
        <source> zeros where sectors could not be read.</source>
        <translation>在无法读取的扇区处填充了零。</translation>
    </message>
    <message>
        <source>item was</source>
        <translation>个项目</translation>
    </message>
    <message>
        <source>items were</source>
        <translation>个项目</translation>
    </message>
    <message>
        <source> not saved.</source>
        <translation>未保存。</translation>
    </message>
    <message>
        <source>Saving was stopped before the end.</source>
        <translation>保存在完成前被停止。</translation>
    </message>
    <message>
        <source>Nothing was saved to </source>
        <translation>没有文件保存到 </translation>
    </message>
    <message>
        <source>: </source>
        <translation>：</translation>
    </message>
    <message>
        <source>saving was stopped.</source>
        <translation>保存已停止。</translation>
    </message>
    <message>
        <source>the files already there were kept.</source>
        <translation>已保留那里原有的文件。</translation>
    </message>
    <message>
        <source>the selection holds no files.</source>
        <translation>所选内容中没有文件。</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>已保存</translation>
    </message>
    <message>
        <source>Nothing saved</source>
        <translation>未保存</translation>
    </message>
    <message>
        <source>Lost-data search stopped: the list holds what was found so far</source>
        <translation>丢失数据搜索已停止：列表中保留了目前找到的内容</translation>
    </message>
    <message>
        <source>Lost-data search of clusters %1 to %2: nothing found</source>
        <translation>簇 %1 到 %2 的丢失数据搜索：未找到任何内容</translation>
    </message>
    <message>
        <source>Lost-data search: %1 items found in Lost</source>
        <translation>丢失数据搜索：在“丢失”中找到 %1 个项目</translation>
    </message>
    <message>
        <source>Search stopped: the list holds what was found so far</source>
        <translation>搜索已停止：列表中保留了目前找到的内容</translation>
    </message>
    <message>
        <source>Search: %1 found</source>
        <translation>搜索：找到 %1 个</translation>
    </message>
    <message>
        <source>Nothing found: no file or folder in Deleted, Lost or Root matches "</source>
        <translation>未找到：已删除、丢失和根目录中没有与之匹配的文件或文件夹：“</translation>
    </message>
    <message>
        <source>no FAT (consecutive)</source>
        <translation>不使用 FAT（连续簇）</translation>
    </message>
    <message>
        <source>FAT %1</source>
        <translation>FAT 表 %1</translation>
    </message>
    <message>
        <source>Press F1 for help</source>
        <translation>按 F1 获取帮助</translation>
    </message>
    <message>
        <source>%1.</source>
        <translation>%1。</translation>
    </message>
    <message>
        <source>&amp;Copy the disk to an image first…</source>
        <translation>先将磁盘复制为镜像(&amp;C)…</translation>
    </message>
    <message>
        <source>Copy the open drive's disk into an image file, with a map of what could not be read, and recover from the copy</source>
        <translation>将当前驱动器所在的磁盘复制为镜像文件，并用映射文件记下无法读取的部分，然后从副本中恢复</translation>
    </message>
    <message>
        <source>Copy the disk to an image</source>
        <translation>将磁盘复制为镜像</translation>
    </message>
    <message>
        <source>Disk images (*.img);;All files (*)</source>
        <translation>磁盘镜像 (*.img);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Copy of %1 into %2 finished: %3 of %4 rescued</source>
        <translation>%1 已复制到 %2：救出 %3，共 %4</translation>
    </message>
    <message>
        <source>; bad areas: %1 (%2), zeros in the image</source>
        <translation>；坏区 %1 处（%2），在镜像中为零</translation>
    </message>
    <message>
        <source>Copy of %1 into %2 stopped: %3 of %4 rescued</source>
        <translation>%1 到 %2 的复制已停止：已救出 %3，共 %4</translation>
    </message>
    <message>
        <source>; bad areas so far: %1 (%2)</source>
        <translation>；目前坏区 %1 处（%2）</translation>
    </message>
    <message>
        <source>; copy into the same image again to resume it</source>
        <translation>；再次复制到同一镜像即可继续</translation>
    </message>
    <message>
        <source>Copy of %1 into %2 failed: %3</source>
        <translation>%1 到 %2 的复制失败：%3</translation>
    </message>
    <message>
        <source>The copy of %1 into %2 stopped: %3</source>
        <translation>%1 到 %2 的复制中断：%3</translation>
    </message>
</context>
<context>
    <name>tw::app::TOptionsDialog</name>
    <message>
        <source>Options</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>File list</source>
        <translation>文件列表</translation>
    </message>
    <message>
        <source>S&amp;elect...</source>
        <translation>选择(&amp;E)...</translation>
    </message>
    <message>
        <source>Font:</source>
        <translation>字体：</translation>
    </message>
    <message>
        <source>Sample:</source>
        <translation>示例：</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Deleted character</source>
        <translation>已删除字符</translation>
    </message>
    <message>
        <source>1 Byte (Ansi):</source>
        <translation>单字节（ANSI）：</translation>
    </message>
    <message>
        <source>2 Byte (multi-byte):</source>
        <translation>双字节（多字节）：</translation>
    </message>
    <message>
        <source>Lost files</source>
        <translation>丢失的文件</translation>
    </message>
    <message>
        <source>Find lost files</source>
        <translation>查找丢失的文件</translation>
    </message>
    <message>
        <source>(files not referenced from a directory)</source>
        <translation>（没有目录引用的文件）</translation>
    </message>
    <message>
        <source>Default file size:</source>
        <translation>默认文件大小：</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Physical drives (Win9x)</source>
        <translation>物理磁盘（Win9x）</translation>
    </message>
    <message>
        <source>Use BIOS services (INT13)</source>
        <translation>使用 BIOS 服务（INT13）</translation>
    </message>
    <message>
        <source>Use BIOS services (INT13 Extensions)</source>
        <translation>使用 BIOS 服务（INT13 扩展）</translation>
    </message>
    <message>
        <source>Logical drives (Win9x)</source>
        <translation>逻辑磁盘（Win9x）</translation>
    </message>
    <message>
        <source>Use Windows 'absolute read' services (INT25) </source>
        <translation>使用 Windows“绝对读取”服务（INT25） </translation>
    </message>
    <message>
        <source>Enable read-ahead caching</source>
        <translation>启用预读缓存</translation>
    </message>
    <message>
        <source>Enable Windows serious error messages</source>
        <translation>启用 Windows 严重错误消息</translation>
    </message>
    <message>
        <source>Drive access</source>
        <translation>磁盘访问</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>If you save the options any lost or deleted data<byte value="xd" />on the system drive may be overwritten!<byte value="xd" /><byte value="xd" />Are you sure to proceed?</source>
        <translation>保存选项可能会覆盖系统盘上丢失或已删除的数据！<byte value="xd" /><byte value="xd" />确定要继续吗？</translation>
    </message>
</context>
<context>
    <name>tw::app::TPreviewDrvDialog</name>
    <message>
        <source>Preview logical drive</source>
        <translation>预览逻辑磁盘</translation>
    </message>
    <message>
        <source>Physical sector:</source>
        <translation>物理扇区：</translation>
    </message>
    <message>
        <source>Total sectors:</source>
        <translation>扇区总数：</translation>
    </message>
    <message>
        <source>Sectors per cluster:</source>
        <translation>每簇扇区数：</translation>
    </message>
    <message>
        <source>FAT type detected:</source>
        <translation>检测到的 FAT 类型：</translation>
    </message>
    <message>
        <source>OEM name:</source>
        <translation>OEM 名称：</translation>
    </message>
    <message>
        <source>Volume label:</source>
        <translation>卷标：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Root directory (unsorted):</source>
        <translation>根目录（未排序）：</translation>
    </message>
</context>
<context>
    <name>tw::app::TWelcomeDialog</name>
    <message>
        <source>选择恢复模式</source>
        <translation>选择恢复模式</translation>
    </message>
    <message>
        <source>如果您恢复出来的文件有损坏，请联系我们，网站：</source>
        <translation>如果您恢复出来的文件有损坏，请联系我们，网站：</translation>
    </message>
    <message>
        <source>，qq:</source>
        <translation>，qq:</translation>
    </message>
    <message>
        <source>直接联系qq</source>
        <translation>直接联系qq</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>恢复删除的数据</source>
        <translation>恢复删除的数据</translation>
    </message>
    <message>
        <source>恢复丢失的数据，快速格式化，或者系统崩溃导致的数据丢失！</source>
        <translation>恢复丢失的数据，快速格式化，或者系统崩溃导致的数据丢失！</translation>
    </message>
    <message>
        <source>寻找丢失的分区</source>
        <translation>寻找丢失的分区</translation>
    </message>
</context>
<context>
    <name>tw::core</name>
    <message>
        <source>Root</source>
        <translation>根目录</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>已删除</translation>
    </message>
    <message>
        <source>Lost</source>
        <translation>丢失</translation>
    </message>
    <message>
        <source>Searched</source>
        <translation>搜索结果</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Date modified</source>
        <translation>修改日期</translation>
    </message>
    <message>
        <source>Cluster</source>
        <translation>簇</translation>
    </message>
    <message>
        <source>Condition</source>
        <translation>状况</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>good</source>
        <translation>良好</translation>
    </message>
    <message>
        <source>verified</source>
        <translation>已验证</translation>
    </message>
    <message>
        <source>likely</source>
        <translation>可能完好</translation>
    </message>
    <message>
        <source>partial</source>
        <translation>部分</translation>
    </message>
    <message>
        <source>overwritten</source>
        <translation>已覆盖</translation>
    </message>
    <message>
        <source>poor</source>
        <translation>较差</translation>
    </message>
    <message>
        <source>File Folder</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>%1 文件</translation>
    </message>
    <message>
        <source>NONAME</source>
        <translation>无卷标</translation>
    </message>
    <message>
        <source>  (GUID partition table)</source>
        <translation>  （GUID 分区表）</translation>
    </message>
    <message>
        <source>Scanning devices</source>
        <translation>正在扫描设备</translation>
    </message>
    <message>
        <source>Scanning drives</source>
        <translation>正在扫描分区</translation>
    </message>
    <message>
        <source>Please wait...</source>
        <translation>请稍候...</translation>
    </message>
    <message>
        <source>Find lost data - Please wait...</source>
        <translation>查找丢失的数据 - 请稍候...</translation>
    </message>
    <message>
        <source>Checking deleted files</source>
        <translation>正在检查已删除的文件</translation>
    </message>
    <message>
        <source>Preparing for saving...</source>
        <translation>正在准备保存...</translation>
    </message>
    <message>
        <source>Saving files...</source>
        <translation>正在保存文件...</translation>
    </message>
    <message>
        <source>Scanning cluster %1</source>
        <translation>正在扫描簇 %1</translation>
    </message>
    <message>
        <source>Scanning sector %1</source>
        <translation>正在扫描扇区 %1</translation>
    </message>
    <message>
        <source>Physical sector %1</source>
        <translation>物理扇区 %1</translation>
    </message>
    <message>
        <source>Lost directories found: %1</source>
        <translation>找到丢失的目录：%1</translation>
    </message>
    <message>
        <source>Lost files found: %1</source>
        <translation>找到丢失的文件：%1</translation>
    </message>
    <message>
        <source>Lost drives found: %1</source>
        <translation>找到丢失的分区：%1</translation>
    </message>
    <message>
        <source>File: %1</source>
        <translation>文件：%1</translation>
    </message>
    <message>
        <source>On device: %1</source>
        <translation>设备：%1</translation>
    </message>
    <message>
        <source>Time left: %1</source>
        <translation>剩余时间：%1</translation>
    </message>
    <message>
        <source>Speed: %1</source>
        <translation>速度：%1</translation>
    </message>
    <message>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <source>DRIVE (without BootSec)</source>
        <translation>分区（无引导扇区）</translation>
    </message>
    <message>
        <source>Find logical drives - Please wait...</source>
        <translation>查找逻辑分区 - 请稍候...</translation>
    </message>
    <message>
        <source>Reading deleted folders - Please wait...</source>
        <translation>读取已删除的文件夹 - 请稍候...</translation>
    </message>
    <message>
        <source>Start sector</source>
        <translation>起始扇区</translation>
    </message>
    <message>
        <source>End sector</source>
        <translation>结束扇区</translation>
    </message>
    <message>
        <source>Start cluster</source>
        <translation>起始簇</translation>
    </message>
    <message>
        <source>End cluster</source>
        <translation>结束簇</translation>
    </message>
    <message>
        <source>Start sector (min. 0)</source>
        <translation>起始扇区（最小 0）</translation>
    </message>
    <message>
        <source>Start cluster (min. 2)</source>
        <translation>起始簇（最小 2）</translation>
    </message>
    <message>
        <source>no FAT (consecutive)</source>
        <translation>不使用 FAT（连续簇）</translation>
    </message>
    <message>
        <source>Number of processors:</source>
        <translation>处理器数量：</translation>
    </message>
    <message>
        <source>CPU type:</source>
        <translation>处理器类型：</translation>
    </message>
    <message>
        <source>Display resolution:</source>
        <translation>显示分辨率：</translation>
    </message>
    <message>
        <source>Installed RAM:</source>
        <translation>已安装内存：</translation>
    </message>
    <message>
        <source>Frequency:</source>
        <translation>主频：</translation>
    </message>
    <message>
        <source>Windows version:</source>
        <translation>系统版本：</translation>
    </message>
    <message>
        <source>Windows mode:</source>
        <translation>系统类型：</translation>
    </message>
    <message>
        <source>Swap file size:</source>
        <translation>交换文件大小：</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>NT_read error</source>
        <translation>读取错误</translation>
    </message>
    <message>
        <source>Bad parameters for calculating logical drive information from Boot Sector</source>
        <translation>引导扇区中的参数有误，无法计算逻辑分区信息</translation>
    </message>
    <message>
        <source>path too long</source>
        <translation>路径太长</translation>
    </message>
    <message>
        <source>its first cluster lies outside the volume; nothing was saved</source>
        <translation>其首簇位于卷之外；未保存任何内容</translation>
    </message>
    <message>
        <source>the source could not be read</source>
        <translation>无法读取源数据</translation>
    </message>
    <message>
        <source>a file of that name is in the way</source>
        <translation>已有同名文件</translation>
    </message>
    <message>
        <source>not a folder</source>
        <translation>不是文件夹</translation>
    </message>
    <message>
        <source>no space left on device</source>
        <translation>设备上没有空间</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>权限不够</translation>
    </message>
    <message>
        <source>read-only file system</source>
        <translation>只读文件系统</translation>
    </message>
    <message>
        <source>no such file or directory</source>
        <translation>没有那个文件或目录</translation>
    </message>
    <message>
        <source>file name too long</source>
        <translation>文件名过长</translation>
    </message>
    <message>
        <source>file too large</source>
        <translation>文件过大</translation>
    </message>
    <message>
        <source>disk quota exceeded</source>
        <translation>超出磁盘配额</translation>
    </message>
    <message>
        <source>input/output error</source>
        <translation>输入/输出错误</translation>
    </message>
    <message>
        <source>not a directory</source>
        <translation>不是目录</translation>
    </message>
    <message>
        <source>is a directory</source>
        <translation>是一个目录</translation>
    </message>
    <message>
        <source>file exists</source>
        <translation>文件已存在</translation>
    </message>
    <message>
        <source>operation not permitted</source>
        <translation>不允许的操作</translation>
    </message>
    <message>
        <source>Debug Box</source>
        <translation>调试窗口</translation>
    </message>
    <message>
        <source>Hexdump: </source>
        <translation>十六进制转储：</translation>
    </message>
    <message>
        <source>application started</source>
        <translation>程序已启动</translation>
    </message>
    <message>
        <source>application closed</source>
        <translation>程序已关闭</translation>
    </message>
    <message>
        <source>detect devices...</source>
        <translation>正在检测设备...</translation>
    </message>
    <message>
        <source>the allocation bitmap of the exFAT volume cannot be read; no cluster counts as free</source>
        <translation>无法读取 exFAT 卷的分配位图；所有簇都视为已占用</translation>
    </message>
    <message>
        <source>cut name</source>
        <translation>截断的名称</translation>
    </message>
    <message>
        <source>subfolder's ..</source>
        <translation>子文件夹的 ..</translation>
    </message>
    <message>
        <source>allocation order</source>
        <translation>分配顺序</translation>
    </message>
    <message>
        <source>volume</source>
        <translation>卷</translation>
    </message>
    <message>
        <source>exFAT volume</source>
        <translation>exFAT 卷</translation>
    </message>
    <message>
        <source>the boot record is cut short</source>
        <translation>引导记录不完整</translation>
    </message>
    <message>
        <source>the boot sector is cut short</source>
        <translation>引导扇区不完整</translation>
    </message>
    <message>
        <source>the FAT has no sectors</source>
        <translation>FAT 表没有扇区</translation>
    </message>
    <message>
        <source>the cluster heap starts inside the FATs</source>
        <translation>簇堆起始于 FAT 表之内</translation>
    </message>
    <message>
        <source>the cluster heap has no clusters</source>
        <translation>簇堆中没有簇</translation>
    </message>
    <message>
        <source>more clusters than a FAT can number</source>
        <translation>簇数超过 FAT 表所能编号的数量</translation>
    </message>
    <message>
        <source>the cluster heap reaches past the volume's end</source>
        <translation>簇堆超出卷的末尾</translation>
    </message>
    <message>
        <source>Scanning cluster %1 (sub-directory)</source>
        <translation>正在扫描簇 %1（子目录）</translation>
    </message>
    <message>
        <source>Scanning sector %1 (sub-directory)</source>
        <translation>正在扫描扇区 %1（子目录）</translation>
    </message>
    <message>
        <source>Physical sector %1 of %2</source>
        <translation>物理扇区 %1 / %2</translation>
    </message>
    <message>
        <source>Deleted folder clusters found: %1</source>
        <translation>找到已删除文件夹的簇：%1</translation>
    </message>
    <message>
        <source>Checking BIOS drive %1</source>
        <translation>正在检查磁盘 %1</translation>
    </message>
    <message>
        <source>Checking Windows drive %1</source>
        <translation>正在检查逻辑分区 %1</translation>
    </message>
    <message>
        <source>Time left: %1 second(s)</source>
        <translation>剩余时间：%1 秒</translation>
    </message>
    <message>
        <source>Time left: %1 minute(s)</source>
        <translation>剩余时间：%1 分钟</translation>
    </message>
    <message>
        <source>floppy disk #%1</source>
        <translation>软盘 #%1</translation>
    </message>
    <message>
        <source>removable disk #%1</source>
        <translation>可移动磁盘 #%1</translation>
    </message>
    <message>
        <source>fixed disk #%1</source>
        <translation>固定磁盘 #%1</translation>
    </message>
    <message>
        <source>unknown disk #%1</source>
        <translation>未知磁盘 #%1</translation>
    </message>
    <message>
        <source>Windows drive %1</source>
        <translation>逻辑分区 %1</translation>
    </message>
    <message>
        <source>End sector (max. %1)</source>
        <translation>结束扇区（最大 %1）</translation>
    </message>
    <message>
        <source>End cluster (max. %1)</source>
        <translation>结束簇（最大 %1）</translation>
    </message>
    <message>
        <source>FAT %1</source>
        <translation>FAT 表 %1</translation>
    </message>
    <message>
        <source>%1x%2, %3-bits(%4 colors)</source>
        <translation>%1x%2，%3 位（%4 色）</translation>
    </message>
    <message>
        <source>%1 (Build %2)</source>
        <translation>%1（版本号 %2）</translation>
    </message>
    <message>
        <source>%1, stepping level %2, stepping %3</source>
        <translation>%1，步进级别 %2，步进 %3</translation>
    </message>
    <message>
        <source>%1, model number %2, stepping %3</source>
        <translation>%1，型号 %2，步进 %3</translation>
    </message>
    <message>
        <source>bad parameter in boot sector: bytes per sector (%1) &gt; 32768 !</source>
        <translation>引导扇区参数错误：每扇区字节数（%1）&gt; 32768！</translation>
    </message>
    <message>
        <source>bad parameter in boot sector: root directory cluster (%1) &gt; count of clusters !</source>
        <translation>引导扇区参数错误：根目录簇（%1）&gt; 簇总数！</translation>
    </message>
    <message>
        <source>bad parameter in boot sector: root directory cluster (%1) &lt; 2 !</source>
        <translation>引导扇区参数错误：根目录簇（%1）&lt; 2！</translation>
    </message>
    <message>
        <source>error no.%1<byte value="xd" />
drv:%2 LBA:%3 blocks:%4<byte value="xd" />
<byte value="xd" />
Abort, Retry or Ignore?</source>
        <translation>错误号 %1
驱动器：%2 LBA：%3 块数：%4

中止、重试还是忽略？</translation>
    </message>
    <message>
        <source>This folder already contains a file called '%1'.<byte value="xd" /><byte value="xd" />Would you like to replace the existing file?</source>
        <translation>此文件夹中已有名为“%1”的文件。

要替换现有文件吗？</translation>
    </message>
    <message>
        <source>This folder already contains a folder called '%1'<byte value="xd" /><byte value="xd" />If the files in the existing folder have the same name as files you are saving, do you want to replace the existing files?</source>
        <translation>此文件夹中已有名为“%1”的文件夹。

如果现有文件夹中的文件与要保存的文件同名，要替换现有文件吗？</translation>
    </message>
    <message>
        <source>Cannot save file %1. There is not enough free space on drive %2.</source>
        <translation>无法保存文件 %1。%2 上没有足够的可用空间。</translation>
    </message>
    <message>
        <source>Could not create directory: %1! (%2)</source>
        <translation>无法创建目录：%1！（%2）</translation>
    </message>
    <message>
        <source>Could not write to destination file: %1! (%2)</source>
        <translation>无法写入目标文件：%1！（%2）</translation>
    </message>
    <message>
        <source>Could not read source file! (dev:%1, cluster:%2, size: %3)</source>
        <translation>无法读取源文件！（设备：%1，簇：%2，大小：%3）</translation>
    </message>
    <message>
        <source>partial: the volume holds %1 of its %2 bytes</source>
        <translation>不完整：卷中只有其 %2 字节中的 %1 字节</translation>
    </message>
    <message>
        <source>Not enough free space on drive %1: saving to %2 needs %3, %4 free.</source>
        <translation>%1 上没有足够的可用空间：保存到 %2 需要 %3，可用 %4。</translation>
    </message>
    <message>
        <source>Cannot save to %1: it lies on the disk being recovered (%2). Saving there would overwrite the data that is to be recovered; choose a folder on another disk.</source>
        <translation>无法保存到 %1：它位于正在恢复的磁盘上（%2）。保存到那里会覆盖要恢复的数据；请选择其他磁盘上的文件夹。</translation>
    </message>
    <message>
        <source>Cannot save to %1: %2.</source>
        <translation>无法保存到 %1：%2。</translation>
    </message>
    <message>
        <source>Could not write the report: %1: %2</source>
        <translation>无法写入报告：%1：%2</translation>
    </message>
    <message>
        <source>%1 does not exist</source>
        <translation>%1 不存在</translation>
    </message>
    <message>
        <source>%1 cannot be read: permission denied: run with permission to read disks</source>
        <translation>无法读取 %1：权限不够；请以有权读取磁盘的身份运行</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>%1 is a folder, not a disk image</source>
        <translation>%1 是文件夹，不是磁盘镜像</translation>
    </message>
    <message>
        <source>%1 is a pipe, not a disk image</source>
        <translation>%1 是管道，不是磁盘镜像</translation>
    </message>
    <message>
        <source>%1 is a socket, not a disk image</source>
        <translation>%1 是套接字，不是磁盘镜像</translation>
    </message>
    <message>
        <source>%1 is a character device, not a disk</source>
        <translation>%1 是字符设备，不是磁盘</translation>
    </message>
    <message>
        <source>%1 is empty</source>
        <translation>%1 是空文件</translation>
    </message>
    <message>
        <source>%1: cannot be opened for reading (error %2)</source>
        <translation>%1：无法打开以读取（错误 %2）</translation>
    </message>
    <message>
        <source>%1: attached, but no readable device came of it</source>
        <translation>%1：已挂接，但没有得到可读的设备</translation>
    </message>
    <message>
        <source>%1: both floppy numbers are taken</source>
        <translation>%1：两个软盘编号都已占用</translation>
    </message>
    <message>
        <source>%1: no drive letter is left</source>
        <translation>%1：没有可用的盘符</translation>
    </message>
    <message>
        <source>%1: no hard disk number is left</source>
        <translation>%1：没有可用的硬盘编号</translation>
    </message>
    <message>
        <source>--sector-size takes 512, 1024, 2048 or 4096, not '%1'</source>
        <translation>--sector-size 只接受 512、1024、2048 或 4096，不接受“%1”</translation>
    </message>
    <message>
        <source>%1 needs a file</source>
        <translation>%1 需要一个文件</translation>
    </message>
    <message>
        <source>TARNWELL_DEVICES: cannot read '%1'</source>
        <translation>TARNWELL_DEVICES：无法识别“%1”</translation>
    </message>
    <message>
        <source>sectors of %1 bytes</source>
        <translation>扇区大小为 %1 字节</translation>
    </message>
    <message>
        <source>clusters of %1 sectors</source>
        <translation>每簇 %1 个扇区</translation>
    </message>
    <message>
        <source>FATs of %1 sectors</source>
        <translation>FAT 表有 %1 个扇区</translation>
    </message>
    <message>
        <source>the data area starts at sector %1, past the volume's %2 sectors</source>
        <translation>数据区起始于扇区 %1，超出卷的 %2 个扇区</translation>
    </message>
    <message>
        <source>a sector size shift of %1, outside 9 to 12</source>
        <translation>扇区大小移位值为 %1，不在 9 到 12 之间</translation>
    </message>
    <message>
        <source>clusters of 2^%1 sectors of %2 bytes, over 32 MiB</source>
        <translation>每簇 2^%1 个 %2 字节的扇区，超过 32 MiB</translation>
    </message>
    <message>
        <source>%1 FATs</source>
        <translation>%1 个 FAT 表</translation>
    </message>
    <message>
        <source>the FAT starts at sector %1, inside the boot regions</source>
        <translation>FAT 表起始于扇区 %1，位于引导区之内</translation>
    </message>
    <message>
        <source>the FAT is too short for its %1 clusters</source>
        <translation>FAT 表太短，容不下 %1 个簇</translation>
    </message>
    <message>
        <source>the root folder starts at cluster %1, outside the cluster heap</source>
        <translation>根文件夹起始于簇 %1，位于簇堆之外</translation>
    </message>
    <message>
        <source>a FAT of %1 sectors or a volume of %2 sectors</source>
        <translation>FAT 表有 %1 个扇区或卷有 %2 个扇区</translation>
    </message>
    <message>
        <source>drive selected: %1</source>
        <translation>已选择分区：%1</translation>
    </message>
    <message>
        <source>detect drives on device %1...</source>
        <translation>正在检测设备 %1 上的分区...</translation>
    </message>
    <message>
        <source>partition table at sector %1 was already read or lies too deep; the chain ends here</source>
        <translation>扇区 %1 处的分区表已读过或嵌套太深；分区表链到此为止</translation>
    </message>
    <message>
        <source>the partition at sector %1 of %2 sectors ends past the end of %3 (%4 sectors): the disk is shorter than its partition table says</source>
        <translation>扇区 %1 处的分区（%2 个扇区）超出了 %3 的末尾（%4 个扇区）：磁盘比分区表所说的短</translation>
    </message>
    <message>
        <source>the GUID partition table of %1 is damaged at its start; its backup at the last sector is read</source>
        <translation>%1 的 GUID 分区表开头已损坏；改为读取最后一个扇区处的备份</translation>
    </message>
    <message>
        <source>lost GUID partition table on %1: its backup at sector %2 names %3 partitions</source>
        <translation>%1 上丢失的 GUID 分区表：扇区 %2 处的备份列出了 %3 个分区</translation>
    </message>
    <message>
        <source>boot sector at sector %1 is the copy of the volume at sector %2</source>
        <translation>扇区 %1 处的引导扇区是扇区 %2 处的卷的备份</translation>
    </message>
    <message>
        <source>%1 at sector %2 has lost its boot sector; it opens from the copy at sector %3</source>
        <translation>扇区 %2 处的%1已丢失引导扇区；改从扇区 %3 处的备份打开</translation>
    </message>
    <message>
        <source>the boot sector describes no volume: %1</source>
        <translation>引导扇区没有描述有效的卷：%1</translation>
    </message>
    <message>
        <source>the boot sector at sector %1 is not one; the volume opens from its backup at sector %2</source>
        <translation>扇区 %1 处不是引导扇区；改从扇区 %2 处的备份打开卷</translation>
    </message>
    <message>
        <source>the boot sector gives more clusters than FAT%1 numbers; %2 are read</source>
        <translation>引导扇区给出的簇数超过 FAT%1 所能编号的数量；只读取 %2 个</translation>
    </message>
    <message>
        <source>the exFAT boot region at sector %1 is damaged; the volume opens from its backup at sector %2</source>
        <translation>扇区 %1 处的 exFAT 引导区已损坏；改从扇区 %2 处的备份打开卷</translation>
    </message>
    <message>
        <source>the exFAT boot sector gives %1 clusters; %2 are read</source>
        <translation>exFAT 引导扇区给出 %1 个簇；只读取 %2 个</translation>
    </message>
    <message>
        <source>FAT startsec: %1, endsec: %2</source>
        <translation>FAT 表起始扇区：%1，结束扇区：%2</translation>
    </message>
    <message>
        <source>data startsec: %1</source>
        <translation>数据区起始扇区：%1</translation>
    </message>
    <message>
        <source>root clus: %1</source>
        <translation>根目录簇：%1</translation>
    </message>
    <message>
        <source>rebuilt FAT%1 volume read as FAT32: FAT sectors %2..%3 (%4 copies), data from sector %5, %6 sectors per cluster, root sector %7</source>
        <translation>重建的 FAT%1 卷按 FAT32 读取：FAT 表扇区 %2..%3（%4 份），数据区起始于扇区 %5，每簇 %6 个扇区，根目录扇区 %7</translation>
    </message>
    <message>
        <source>rebuilt FAT%1 volume: FATs from sector %2 (%3 of %4 sectors), root folder in %5 sectors, data from sector %6, %7 sectors</source>
        <translation>重建的 FAT%1 卷：FAT 表起始于扇区 %2（%3 份，每份 %4 个扇区），根文件夹占 %5 个扇区，数据区起始于扇区 %6，共 %7 个扇区</translation>
    </message>
    <message>
        <source>rebuilt FAT32 volume starts at sector %1 (%2 reserved sectors) and holds %3 sectors</source>
        <translation>重建的 FAT32 卷起始于扇区 %1（%2 个保留扇区），共 %3 个扇区</translation>
    </message>
    <message>
        <source>rebuilt volume fills its partition from sector %1: %2 reserved sectors, %3 sectors</source>
        <translation>重建的卷从扇区 %1 起占满其分区：%2 个保留扇区，共 %3 个扇区</translation>
    </message>
    <message>
        <source>FATs from sector %1 belong to the volume at sector %2; no drive rebuilt</source>
        <translation>扇区 %1 起的 FAT 表属于扇区 %2 处的卷；不重建分区</translation>
    </message>
    <message>
        <source>%1 error, wrong parameter: cluster %2 (valid range is 0-%3)</source>
        <translation>%1 错误，参数有误：簇 %2（有效范围为 0-%3）</translation>
    </message>
    <message>
        <source>GetFAT error, wrong parameter: N %1 (valid range is 2-%2)</source>
        <translation>GetFAT 错误，参数有误：N %1（有效范围为 2-%2）</translation>
    </message>
    <message>
        <source>cluster chain from %1 ends at value %2 after %3 steps</source>
        <translation>从 %1 起的簇链在 %3 步后止于值 %2</translation>
    </message>
    <message>
        <source>folder chain from cluster %1 holds more than %2 entries; it ends here</source>
        <translation>从簇 %1 起的文件夹链有 %2 个以上的目录项；到此为止</translation>
    </message>
    <message>
        <source>folder read without a chain ends before cluster %1, which holds no directory entries</source>
        <translation>无簇链读取的文件夹止于簇 %1 之前，该簇不含目录项</translation>
    </message>
    <message>
        <source>folder %1 lies %2 levels deep; its subfolders are not listed</source>
        <translation>文件夹 %1 嵌套 %2 层；不列出其子文件夹</translation>
    </message>
    <message>
        <source>folder %1: its entries stop at cluster %2 without an end marker; it may hold more entries elsewhere</source>
        <translation>文件夹 %1：其目录项止于簇 %2，没有结束标记；别处可能还有更多目录项</translation>
    </message>
    <message>
        <source>folder entry %1 in %2 names cluster %3, outside the volume; left out</source>
        <translation>%2 中的文件夹项 %1 指向卷之外的簇 %3；已略过</translation>
    </message>
    <message>
        <source>folder entry %1 in %2 names an enclosing folder (cluster %3); left out</source>
        <translation>%2 中的文件夹项 %1 指向其上层文件夹（簇 %3）；已略过</translation>
    </message>
    <message>
        <source>folder %1 names cluster %2, a folder walked already; not entered again</source>
        <translation>文件夹 %1 指向簇 %2，该文件夹已遍历过；不再进入</translation>
    </message>
    <message>
        <source>entry set at cluster %1 does not hold together; passed over</source>
        <translation>簇 %1 处的目录项集不完整；已跳过</translation>
    </message>
    <message>
        <source>file from cluster %1 claims %2 bytes, more than the volume's data area; it is read as %3 bytes</source>
        <translation>从簇 %1 起的文件声称有 %2 字节，超过卷的数据区；按 %3 字节读取</translation>
    </message>
    <message>
        <source>file from cluster %1 runs past its chain at cluster %2; the rest reads as zeros</source>
        <translation>从簇 %1 起的文件在簇 %2 处超出其簇链；其余部分读作零</translation>
    </message>
    <message>
        <source>file from cluster %1 has no valid cluster at byte %2; the rest reads as zeros</source>
        <translation>从簇 %1 起的文件在字节 %2 处没有有效的簇；其余部分读作零</translation>
    </message>
    <message>
        <source>deleted file %1 is read around the clusters of other deleted files: only so do its bytes hang together</source>
        <translation>已删除的文件 %1 绕过其他已删除文件的簇读取：只有这样其数据才连贯</translation>
    </message>
    <message>
        <source>deleted file %1 is read around the clusters of other deleted files whose bytes are their own: only so do its bytes hang together</source>
        <translation>已删除的文件 %1 绕过其他数据完好的已删除文件的簇读取：只有这样其数据才连贯</translation>
    </message>
    <message>
        <source>deleted file %1 starts at cluster %2: its entry lost the high word of its first cluster, and only from there do its bytes hang together</source>
        <translation>已删除的文件 %1 起始于簇 %2：其目录项丢失了首簇号的高位字，只有从那里开始其数据才连贯</translation>
    </message>
    <message>
        <source>deleted folder cluster %1 goes on at %2 (%3)</source>
        <translation>已删除文件夹的簇 %1 接续于 %2（%3）</translation>
    </message>
    <message>
        <source>folder cluster %1 goes on at %2 (%3)</source>
        <translation>文件夹的簇 %1 接续于 %2（%3）</translation>
    </message>
    <message>
        <source>lost folder cluster %1 goes on at %2 (%3)</source>
        <translation>丢失文件夹的簇 %1 接续于 %2（%3）</translation>
    </message>
    <message>
        <source>lost folder clusters: %1 links more, not listed one by one</source>
        <translation>丢失文件夹的簇：另有 %1 个链接，不逐一列出</translation>
    </message>
    <message>
        <source>lost exFAT folder at cluster %1 (%2 clusters)</source>
        <translation>簇 %1 处丢失的 exFAT 文件夹（%2 个簇）</translation>
    </message>
    <message>
        <source>lost folder %1 lies inside a volume image, whose entries name its own clusters; it is left out</source>
        <translation>丢失的文件夹 %1 位于卷镜像之内，其目录项指向镜像自身的簇；已略过</translation>
    </message>
    <message>
        <source>the structure checks of found files have read what one search allows; found files from cluster %1 on are sized without them</source>
        <translation>找到的文件的结构检查已读满一次搜索允许的数据量；从簇 %1 起找到的文件不经结构检查确定大小</translation>
    </message>
    <message>
        <source>the volume image %1 is listed as a drive at sector %2</source>
        <translation>卷镜像 %1 作为扇区 %2 处的分区列出</translation>
    </message>
    <message>
        <source>%1 starts with a FAT boot sector, but its bytes do not hold the whole volume in one run; it is not read as a volume</source>
        <translation>%1 以 FAT 引导扇区开头，但其数据没有连续地容纳整个卷；不作为卷读取</translation>
    </message>
    <message>
        <source>file %1 was saved with %2 bytes of zeros where sectors could not be read</source>
        <translation>文件 %1 已保存，其中无法读取的扇区处填了 %2 字节的零</translation>
    </message>
    <message>
        <source>%1 (lost)</source>
        <translation>%1（丢失）</translation>
    </message>
    <message>
        <source>%1 (backup boot sector)</source>
        <translation>%1（备份引导扇区）</translation>
    </message>
    <message>
        <source>%1 (backup partition table)</source>
        <translation>%1（备份分区表）</translation>
    </message>
    <message>
        <source>%1 (inside %2)</source>
        <translation>%1（位于 %2 内）</translation>
    </message>
    <message>
        <source>Copying</source>
        <translation>正在复制</translation>
    </message>
    <message>
        <source>Trimming</source>
        <translation>正在以小块重读失败区域</translation>
    </message>
    <message>
        <source>Scraping</source>
        <translation>正在逐扇区读取失败区域</translation>
    </message>
    <message>
        <source>Retrying bad sectors, pass %1 of %2</source>
        <translation>正在重试坏扇区：第 %1 遍，共 %2 遍</translation>
    </message>
    <message>
        <source>Rescued: %1 of %2</source>
        <translation>已救出：%1，共 %2</translation>
    </message>
    <message>
        <source>Bad areas: %1 (%2)</source>
        <translation>坏区：%1 处（%2）</translation>
    </message>
    <message>
        <source>the map and the image need files of their own</source>
        <translation>映射文件与镜像文件必须是两个不同的文件</translation>
    </message>
    <message>
        <source>cannot write %1: it lies on the disk being copied (%2)</source>
        <translation>无法写入 %1：它位于正在复制的磁盘上（%2）</translation>
    </message>
    <message>
        <source>cannot write %1: it is not a regular file</source>
        <translation>无法写入 %1：它不是普通文件</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <source>%1 exists, and no map %2 says what it holds: remove it, or choose another file</source>
        <translation>%1 已存在，且没有映射文件 %2 说明其内容：请删除它，或选择其他文件</translation>
    </message>
    <message>
        <source>%1 is missing, though its map %2 tells what was copied into it: remove the map to start afresh</source>
        <translation>%1 不存在，但其映射文件 %2 记录了已复制到其中的内容：删除映射文件即可重新开始</translation>
    </message>
    <message>
        <source>%1 is the map of %2 bytes, and %3 holds %4</source>
        <translation>%1 是 %2 字节的映射文件，而 %3 有 %4 字节</translation>
    </message>
    <message>
        <source>%1: its blocks do not start on sectors of %2 bytes</source>
        <translation>%1：其中的块不在 %2 字节扇区的边界上</translation>
    </message>
    <message>
        <source>%1 has no sectors to copy</source>
        <translation>%1 没有可复制的扇区</translation>
    </message>
    <message>
        <source>the image: %1</source>
        <translation>镜像文件：%1</translation>
    </message>
    <message>
        <source>the map: %1</source>
        <translation>映射文件：%1</translation>
    </message>
</context>
<context>
    <name>tw::ui::Skins</name>
    <message>
        <source>Acryl (internal)</source>
        <translation>亚克力（内置）</translation>
    </message>
    <message>
        <source>Beijing (internal)</source>
        <translation>北京（内置）</translation>
    </message>
    <message>
        <source>BlueGauze (internal)</source>
        <translation>蓝纱（内置）</translation>
    </message>
    <message>
        <source>BlueIce (internal)</source>
        <translation>蓝冰（内置）</translation>
    </message>
    <message>
        <source>Desert (internal)</source>
        <translation>沙漠（内置）</translation>
    </message>
    <message>
        <source>Golden (internal)</source>
        <translation>金色（内置）</translation>
    </message>
    <message>
        <source>MacOS (internal)</source>
        <translation>苹果风格（内置）</translation>
    </message>
    <message>
        <source>Office12Style (internal)</source>
        <translation>办公 12 风格（内置）</translation>
    </message>
    <message>
        <source>WMP11 (internal)</source>
        <translation>媒体播放器 11（内置）</translation>
    </message>
    <message>
        <source>Office2007 Black (internal)</source>
        <translation>办公 2007 黑色（内置）</translation>
    </message>
</context>
<context>
    <name>tw::ui::TClusterDialogWindow</name>
    <message>
        <source>Select cluster range</source>
        <translation>选择簇范围</translation>
    </message>
</context>
<context>
    <name>tw::ui::TClusterMapView</name>
    <message>
        <source>Green: read for the file. Orange: read, but another file claims it too. Red: passed over, another file's. Grey: passed over, free.</source>
        <translation>绿色：为此文件读取。橙色：已读取，但另一个文件也占用它。红色：跳过，属于另一个文件。灰色：跳过，空闲。</translation>
    </message>
    <message>
        <source>Clusters from %1: %2 read</source>
        <translation>从簇 %1 起：读取 %2 个</translation>
    </message>
    <message>
        <source>, %1 also claimed by another file</source>
        <translation>，%1 个也被另一个文件占用</translation>
    </message>
    <message>
        <source>, %1 passed over (another file's)</source>
        <translation>，跳过 %1 个（属于另一个文件）</translation>
    </message>
    <message>
        <source>, %1 passed over (free)</source>
        <translation>，跳过 %1 个（空闲）</translation>
    </message>
    <message>
        <source>, and more</source>
        <translation>，以及更多</translation>
    </message>
</context>
<context>
    <name>tw::ui::TDiskBar</name>
    <message>
        <source>%1: sectors %2 to %3</source>
        <translation>%1：扇区 %2 到 %3</translation>
    </message>
</context>
<context>
    <name>tw::ui::TRangeDialogBase</name>
    <message>
        <source>Size to scan:</source>
        <translation>扫描大小：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>tw::ui::TRescueMapBar</name>
    <message>
        <source>finished</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>not tried</source>
        <translation>未读取</translation>
    </message>
    <message>
        <source>to be read again</source>
        <translation>待重读</translation>
    </message>
    <message>
        <source>bad sectors</source>
        <translation>坏扇区</translation>
    </message>
</context>
<context>
    <name>tw::ui::TSectorDialog</name>
    <message>
        <source>Select sector range</source>
        <translation>选择扇区范围</translation>
    </message>
</context>
<context>
    <name>tw::ui::TStatusDialogWindow</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>tw::ui::TViewerDialog</name>
    <message>
        <source>View</source>
        <translation>查看</translation>
    </message>
    <message>
        <source>View as hex: </source>
        <translation>以十六进制查看：</translation>
    </message>
    <message>
        <source>View as text: </source>
        <translation>以文本查看：</translation>
    </message>
    <message>
        <source>[truncated]</source>
        <translation>[已截断]</translation>
    </message>
</context>
</TS>
