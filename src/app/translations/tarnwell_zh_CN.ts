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
